/*
 * Loads each built plug-in module through its format's entry and checks what it reports. The VST3
 * factory's vendor and class information is checked, along with the rule that it creates only its
 * own class. The AAX effect must have one mono and one stereo algorithm, and the VST2 descriptor
 * is fetched through both entry names. Parameterised tests then build a PluginInstance per format
 * and check the shared config, the identity report, that two instances of one module keep separate
 * parameter values, and that the hosted editor turns a click into a bypass change.
 */
#include "host/session/FormatEntries.h"
#include "host/ModulePaths.h"
#include "host/session/FormatIdentity.h"
#include "host/session/PluginInstance.h"
#include "platform/iplug/Config.h"
#include "platform/iplug/IParam.h"
#include "vocabulary/Parameters.h"
#include "vocabulary/PluginVersion.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace kl::host;
using kl::test::modulePath;

TEST(Vst3Module, FactoryDescribesOneClassWithTheProductIdentity)
{
  const FormatModule module(modulePath(Format::Vst3));
  Steinberg::IPluginFactory& factory = vst3Factory(module);

  Steinberg::PFactoryInfo factoryInfo{};
  ASSERT_EQ(factory.getFactoryInfo(&factoryInfo), Steinberg::kResultOk);
  EXPECT_STREQ(factoryInfo.vendor, "Kestro");
  EXPECT_EQ(factoryInfo.flags, 16);
  EXPECT_GT(std::strlen(factoryInfo.url), 0u);
  EXPECT_NE(std::strchr(factoryInfo.email, '@'), nullptr);

  ASSERT_EQ(factory.countClasses(), 1);
  Steinberg::PClassInfo2 info{};
  ASSERT_EQ(factory.getClassInfo2(0, &info), Steinberg::kResultOk);
  const unsigned char expectedCid[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E, 'K', 's', 'T', 'r', 'y', 'W', '8', 'q'};
  EXPECT_EQ(std::memcmp(info.cid, expectedCid, 16), 0);
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "KestroLumenfold");
  EXPECT_EQ(info.classFlags, 2u);
  EXPECT_STREQ(info.subCategories, "Fx");
  EXPECT_STREQ(info.vendor, "Kestro");
  // The version string and code come from vocabulary/PluginVersion.h, the same source the AAX and
  // VST2 checks compare against.
  EXPECT_STREQ(info.version, kPluginVersion);
  EXPECT_STREQ(info.sdkVersion, "VST 3.6.13");
  // Index 0 is the only class, so index 1 must be refused.
  EXPECT_EQ(factory.getClassInfo2(1, &info), Steinberg::kInvalidArgument);
}

TEST(Vst3Module, CreatesOnlyItsOwnClass)
{
  const FormatModule module(modulePath(Format::Vst3));
  Steinberg::IPluginFactory& factory = vst3Factory(module);
  Steinberg::TUID otherCid = {};
  Steinberg::Vst::IAudioProcessor* processor = nullptr;
  // Asked for otherCid, the factory must answer kResultFalse and leave processor null; a null
  // output pointer is kInvalidArgument instead.
  EXPECT_EQ(factory.createInstance(otherCid, &processor), Steinberg::kResultFalse);
  EXPECT_EQ(processor, nullptr);
  EXPECT_EQ(factory.createInstance(otherCid, nullptr), Steinberg::kInvalidArgument);
}

TEST(AaxModule, DescribesOneEffectWithMonoAndStereoAlgorithms)
{
  const FormatModule module(modulePath(Format::Aax));
  const AaxCollection collection = aaxDescriptions(module);
  EXPECT_EQ(collection.manufacturerName, "Kestro");
  EXPECT_EQ(collection.packageNames, std::vector<std::string>{"KestroLumenfold"});
  EXPECT_EQ(collection.packageVersion, static_cast<uint32_t>(kPluginVersionCode));

  ASSERT_EQ(collection.effects.size(), 1u);
  const AAX_EffectDescription& effect = collection.effects.front();
  EXPECT_STREQ(effect.mEffectID, "com.Kestro.aax.KestroLumenfold");
  EXPECT_STREQ(effect.mEffectName, "KestroLumenfold");
  EXPECT_EQ(effect.mCategory, AAX_ePlugInCategory_None);
  // mAlgorithms is read as an array of two entries below, so the count is asserted first.
  ASSERT_EQ(effect.mNumAlgorithms, 2);

  struct Expected
  {
    const char* typeId;
    const char* audioSuiteId;
    AAX_EStemFormat stem;
  };
  // Algorithm 0 is mono and algorithm 1 stereo, with matching input and output stems in each.
  const Expected expected[2] = {{"IEF1", "IEA1", AAX_eStemFormat_Mono}, {"IEF2", "IEA2", AAX_eStemFormat_Stereo}};
  for (int i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(expected[i].typeId);
    const AAX_AlgorithmDescription& algorithm = effect.mAlgorithms[i];
    EXPECT_EQ(fourCharCode(algorithm.mPlugInTypeID), expected[i].typeId);
    EXPECT_EQ(fourCharCode(algorithm.mAudioSuiteTypeID), expected[i].audioSuiteId);
    EXPECT_EQ(fourCharCode(algorithm.mManufacturerID), "KsTr");
    EXPECT_EQ(fourCharCode(algorithm.mProductID), "yW8q");
    EXPECT_EQ(algorithm.mInputStemFormat, expected[i].stem);
    EXPECT_EQ(algorithm.mOutputStemFormat, expected[i].stem);
    EXPECT_TRUE(algorithm.mCanBypass);
    EXPECT_TRUE(algorithm.mUsesTransport);
    EXPECT_FALSE(algorithm.mMIDIInput);
    EXPECT_FALSE(algorithm.mMIDIOutput);
    EXPECT_FALSE(algorithm.mMIDIGlobal);
  }
}

TEST(Vst2Module, MainReturnsADescriptorWithAtLeastOneProgram)
{
  const FormatModule module(modulePath(Format::Vst2));
  // Both entry names must be exported; each descriptor they return is closed with effClose before
  // the next name is tried.
  for (const char* entryName : {"VSTPluginMain", "main"})
  {
    SCOPED_TRACE(entryName);
    AEffect* effect = module.entryAs<VSTPluginMainProc>(entryName)(vst2HostCallback);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, iplug::FourCC("yW8q"));
    EXPECT_EQ(effect->version, kPluginVersionCode);
    EXPECT_GE(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 91);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    // object is the hosted plug-in, whose parameter count must match numParams.
    ASSERT_NE(effect->object, nullptr);
    EXPECT_EQ(effect->object->HostNumParams(), 91);
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f), 1);
  }
}

class EveryFormat : public testing::TestWithParam<Format>
{
};

TEST_P(EveryFormat, MakesThePlugInThroughItsEntry)
{
  PluginInstance instance(GetParam(), modulePath(GetParam()));
  const iplug::Config& config = instance.plugin().HostGetConfig();
  EXPECT_STREQ(config.pluginName, "KestroLumenfold");
  EXPECT_STREQ(config.mfrName, "Kestro");
  EXPECT_EQ(config.uniqueID, iplug::FourCC("yW8q"));
  EXPECT_EQ(config.mfrID, iplug::FourCC("KsTr"));
  EXPECT_EQ(config.vendorVersion, kPluginVersionCode);
  EXPECT_EQ(instance.plugin().HostNumParams(), 91);
}

TEST_P(EveryFormat, IdentityReportNamesTheFormatAndTheProduct)
{
  const FormatModule module(modulePath(GetParam()));
  const auto identity = readIdentity(GetParam(), module);
  EXPECT_EQ(identity["format"].get<std::string>(), formatName(GetParam()));
  // A VST2 descriptor carries no name, only the unique id.
  const char* product = GetParam() == Format::Vst2 ? "\"yW8q\"" : "\"KestroLumenfold\"";
  // The product is searched for with its quotes in the dumped text, so it must appear as a whole
  // string value.
  EXPECT_NE(identity.dump().find(product), std::string::npos) << identity.dump();
}

TEST_P(EveryFormat, InstancesOfOneModuleAreIndependent)
{
  PluginInstance first(GetParam(), modulePath(GetParam()));
  PluginInstance second(GetParam(), modulePath(GetParam()));
  // Normalized 1.0 is the top of parameter 69's range, 20.0, while the second instance keeps its
  // fresh 4.0, so no parameter value is shared between instances.
  first.plugin().HostSetParameterNormalized(69, 1.0);
  EXPECT_EQ(first.plugin().HostGetParam(69)->Value(), 20.0);
  EXPECT_EQ(second.plugin().HostGetParam(69)->Value(), 4.0);
}

// The editor a host opens is the plug-in's own: its BYPASS button switches the plug-in's bypass.
TEST_P(EveryFormat, OpensThePlugInsEditor)
{
  PluginInstance instance(GetParam(), modulePath(GetParam()));
  iplug::IHostedPlugin& plugin = instance.plugin();
  ASSERT_TRUE(plugin.HostOpenEditor(false)) << plugin.HostEditorError();
  // A press and a release at one point, both of which the editor must accept.
  for (const auto type : {iplug::IHostMouseEvent::kDown, iplug::IHostMouseEvent::kUp})
  {
    iplug::IHostMouseEvent click;
    click.type = type;
    click.x = 421.778f;
    click.y = 562.f;
    EXPECT_TRUE(plugin.HostEditorMouseEvent(click));
  }
  // After one press and release, the bypass must read fully on in normalized terms.
  EXPECT_EQ(plugin.HostGetParameterNormalized(kParamGlobalBypass), 1.0);
}

// Each case is named in test output by its format's name.
INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, testing::ValuesIn(kAllFormats),
                         [](const auto& info) { return std::string(formatName(info.param)); });

TEST(FormatIdentity, FourCharCodesReadBigEndian)
{
  // The first character comes from the value's highest byte; a value whose bytes are not all
  // printable comes back as 0x and eight hex digits.
  EXPECT_EQ(fourCharCode(0x4B735472), "KsTr");
  EXPECT_EQ(fourCharCode(static_cast<uint32_t>(iplug::FourCC("yW8q"))), "yW8q");
  EXPECT_EQ(fourCharCode(0x00010004), "0x00010004");
}

} // namespace

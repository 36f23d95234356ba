/*
 * Exposes the plug-in to a VST3 host through one factory per module. The constructor fills the
 * factory and class descriptions once. getFactoryInfo and getClassInfo2 copy them out.
 * createInstance makes a plug-in only for the class id built from kClassIdWords.
 */
#include "formats/NullOnFailure.h"
#include "formats/Vst3Factory.h"
#include "platform/iplug/IPlugHeadless.h"
#include "platform/iplug/MakePlug.h"
#include "plugin/Identity.h"

#include <cstdio>
#include <cstring>

namespace kl::formats
{

namespace
{

using namespace Steinberg;

constexpr const char* kVendorUrl = "https://www.kestro.example";
constexpr const char* kVendorEmail = "support@kestro.example";
constexpr const char* kCategory = "Audio Module Class";
constexpr const char* kSubCategories = "Fx";
constexpr const char* kSdkVersion = "VST 3.6.13";
// The last two words come from the manufacturer and unique ids, so the class id follows the
// plug-in's identity.
constexpr uint32 kClassIdWords[4] = {0xF2AEE70D, 0x00DE4F4E, static_cast<uint32>(identity::kMfrID), static_cast<uint32>(identity::kUniqueID)};

template <size_t N>
void copyText(char (&destination)[N], const char* text)
{
  std::snprintf(destination, N, "%s", text);
}

// The plug-in's create function: the new instance as its audio-processor interface, or null.
Vst::IAudioProcessor* createInstance(void*)
{
  return MadeOrNull([]() -> Vst::IAudioProcessor* { return iplug::MakePlug(iplug::InstanceInfo{}); });
}

class PluginFactory final : public IPluginFactory
{
public:
  PluginFactory()
  {
    copyText(mFactoryInfo.vendor, identity::kMfrName);
    copyText(mFactoryInfo.url, kVendorUrl);
    copyText(mFactoryInfo.email, kVendorEmail);
    mFactoryInfo.flags = PFactoryInfo::kUnicode;

    MakeClassId(kClassIdWords[0], kClassIdWords[1], kClassIdWords[2], kClassIdWords[3], mClassInfo.cid);
    mClassInfo.cardinality = PClassInfo2::kManyInstances;
    copyText(mClassInfo.category, kCategory);
    copyText(mClassInfo.name, identity::kPluginName);
    mClassInfo.classFlags = Vst::kSimpleModeSupported;
    copyText(mClassInfo.subCategories, kSubCategories);
    copyText(mClassInfo.vendor, mFactoryInfo.vendor);
    copyText(mClassInfo.version, identity::kVersionString);
    copyText(mClassInfo.sdkVersion, kSdkVersion);
  }

  tresult getFactoryInfo(PFactoryInfo* info) override
  {
    if (!info)
      return kInvalidArgument;
    *info = mFactoryInfo;
    return kResultOk;
  }

  int32 countClasses() override { return 1; }

  tresult getClassInfo2(int32 index, PClassInfo2* info) override
  {
    if (!info || index != 0)
      return kInvalidArgument;
    *info = mClassInfo;
    return kResultOk;
  }

  tresult createInstance(const TUID cid, Vst::IAudioProcessor** instance) override
  {
    if (!cid || !instance)
      return kInvalidArgument;
    *instance = nullptr;
    // All 16 bytes must match the id reported by getClassInfo2. Any other id gets kResultFalse.
    if (std::memcmp(cid, mClassInfo.cid, sizeof(TUID)) != 0)
      return kResultFalse;
    *instance = formats::createInstance(nullptr);
    return *instance ? kResultOk : kResultFalse;
  }

private:
  PFactoryInfo mFactoryInfo{};
  PClassInfo2 mClassInfo{};
};

} // namespace

} // namespace kl::formats

Steinberg::IPluginFactory* GetPluginFactory()
{
  // Constructed on the first call and kept while the module is loaded. Every call returns the same
  // object.
  static kl::formats::PluginFactory factory;
  return &factory;
}

/*
 * Exposes the plug-in to an AAX host. GetEffectDescriptions fills one effect description with a
 * mono and a stereo algorithm and hands it, with the manufacturer, package name and version, to
 * the collection the host supplies. The description carries createPlugin, which the host calls
 * later to make instances.
 */
#include "formats/AaxDescription.h"
#include "formats/NullOnFailure.h"
#include "platform/iplug/IPlugHeadless.h"
#include "platform/iplug/MakePlug.h"
#include "plugin/Identity.h"

namespace kl::formats
{

namespace
{

constexpr const char* kEffectId = "com.Kestro.aax.KestroLumenfold";

// The AAX wrapper's construction path; null when construction fails.
iplug::IHostedPlugin* createPlugin()
{
  // The instance is made from a default InstanceInfo. MadeOrNull turns any exception into null, so
  // none reaches the host.
  return MadeOrNull([]() -> iplug::IHostedPlugin* { return iplug::MakePlug(iplug::InstanceInfo{}); });
}

// One algorithm per channel configuration of "1-1 2-2".
AAX_AlgorithmDescription describeAlgorithm(const char (&plugInTypeId)[5], const char (&audioSuiteId)[5], AAX_EStemFormat stem)
{
  // Input and output take the same stem, so each algorithm keeps its channel count. Bypass and
  // transport are on and MIDI is off for both.
  AAX_AlgorithmDescription algorithm;
  algorithm.mPlugInTypeID = static_cast<AAX_CTypeID>(iplug::FourCC(plugInTypeId));
  algorithm.mAudioSuiteTypeID = static_cast<AAX_CTypeID>(iplug::FourCC(audioSuiteId));
  algorithm.mManufacturerID = static_cast<AAX_CTypeID>(identity::kMfrID);
  algorithm.mProductID = static_cast<AAX_CTypeID>(identity::kUniqueID);
  algorithm.mInputStemFormat = stem;
  algorithm.mOutputStemFormat = stem;
  algorithm.mCanBypass = true;
  algorithm.mUsesTransport = true;
  algorithm.mMIDIInput = false;
  algorithm.mMIDIOutput = false;
  algorithm.mMIDIGlobal = false;
  return algorithm;
}

} // namespace

} // namespace kl::formats

AAX_Result GetEffectDescriptions(AAX_ICollection* collection)
{
  using namespace kl::formats;
  if (!collection)
    return AAX_ERROR_NULL_OBJECT;

  AAX_EffectDescription effect;
  effect.mEffectID = kEffectId;
  effect.mEffectName = identity::kPluginName;
  effect.mCategory = AAX_ePlugInCategory_None;
  effect.mNumAlgorithms = 2;
  effect.mAlgorithms[0] = describeAlgorithm("IEF1", "IEA1", AAX_eStemFormat_Mono);
  effect.mAlgorithms[1] = describeAlgorithm("IEF2", "IEA2", AAX_eStemFormat_Stereo);
  effect.mCreate = createPlugin;

  // All four calls in the braced list run, in order, before any result is checked. The first
  // result that is not AAX_SUCCESS is returned.
  for (AAX_Result result : {collection->SetManufacturerName(identity::kMfrName), collection->AddPackageName(identity::kPluginName),
                            collection->SetPackageVersion(static_cast<uint32_t>(identity::kVendorVersion)), collection->AddEffect(effect)})
    if (result != AAX_SUCCESS)
      return result;
  return AAX_SUCCESS;
}

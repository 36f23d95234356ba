/*
 * Resolves each plug-in format's entry point from a FormatModule and calls it where a result is
 * needed: the VST3 factory, the VST2 main function, and the AAX description callback, whose
 * reports are gathered by a RecordingCollection.
 */
#include "host/session/FormatEntries.h"

#include "host/common/HostError.h"

namespace kl::host
{

namespace
{

// Records each report the module makes into an AaxCollection and answers success to every one.
// take() moves the record out, so it is called once, after describing.
class RecordingCollection final : public AAX_ICollection
{
public:
  AAX_Result SetManufacturerName(const char* name) override
  {
    mCollection.manufacturerName = name;
    return AAX_SUCCESS;
  }

  AAX_Result AddPackageName(const char* name) override
  {
    mCollection.packageNames.emplace_back(name);
    return AAX_SUCCESS;
  }

  AAX_Result SetPackageVersion(uint32_t version) override
  {
    mCollection.packageVersion = version;
    return AAX_SUCCESS;
  }

  AAX_Result AddEffect(const AAX_EffectDescription& effect) override
  {
    mCollection.effects.push_back(effect);
    return AAX_SUCCESS;
  }

  AaxCollection take() { return std::move(mCollection); }

private:
  AaxCollection mCollection;
};

} // namespace

Steinberg::IPluginFactory& vst3Factory(const FormatModule& module)
{
  // The factory function is called at once; a null factory becomes a HostError naming the module's
  // path.
  Steinberg::IPluginFactory* factory = module.entryAs<Steinberg::GetFactoryProc>("GetPluginFactory")();
  if (!factory)
    throw HostError(module.path().string() + " returned no vst3 factory");
  return *factory;
}

VSTPluginMainProc vst2Main(const FormatModule& module)
{
  return module.entryAs<VSTPluginMainProc>("VSTPluginMain");
}

// Answers 0 to every opcode, so the effect gets no host information.
intptr_t vst2HostCallback(AEffect*, int32_t, int32_t, intptr_t, void*, float)
{
  return 0;
}

AaxCollection aaxDescriptions(const FormatModule& module)
{
  RecordingCollection collection;
  const auto describe = module.entryAs<AAX_GetEffectDescriptionsProc>("GetEffectDescriptions");
  // Anything but success becomes a HostError naming the module's path, and the partial record is
  // dropped.
  if (describe(&collection) != AAX_SUCCESS)
    throw HostError(module.path().string() + " failed to describe its aax effects");
  return collection.take();
}

} // namespace kl::host

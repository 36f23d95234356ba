/*
 * Exposes the plug-in to a VST2 host. VSTPluginMain builds the plug-in and wraps it in a heap
 * AEffect that reports its counts and identity. The host owns both and frees them by sending
 * effClose to dispatch.
 */
#include "formats/NullOnFailure.h"
#include "formats/Vst2Effect.h"
#include "platform/iplug/IPlugHeadless.h"
#include "platform/iplug/MakePlug.h"

#include <algorithm>
#include <memory>

namespace
{

intptr_t dispatch(AEffect* effect, int32_t opcode, int32_t, intptr_t, void*, float)
{
  // Only effClose frees anything. Other opcodes, and a null effect, return 0.
  if (opcode != effClose || !effect)
    return 0;
  delete effect->object;
  delete effect;
  return 1;
}

} // namespace

AEffect* VSTPluginMain(audioMasterCallback hostCallback)
{
  return kl::formats::MadeOrNull([hostCallback]() -> AEffect* {
    iplug::InstanceInfo info;
    info.mVSTHostCallback = reinterpret_cast<void*>(hostCallback);
    std::unique_ptr<iplug::IPlugHeadless> plug(iplug::MakePlug(info));
    if (!plug)
      return nullptr;
    plug->EnsureDefaultPreset();

    // The plug-in stays in its unique_ptr until the effect exists. If this allocation throws, the
    // plug-in is freed and MadeOrNull returns null.
    auto effect = std::make_unique<AEffect>();
    effect->dispatcher = dispatch;
    // At least one program is reported, even when NPresets() returns 0.
    effect->numPrograms = std::max(1, plug->NPresets());
    effect->numParams = plug->NParams();
    effect->numInputs = plug->MaxNChannels(iplug::kInput);
    effect->numOutputs = plug->MaxNChannels(iplug::kOutput);
    effect->uniqueID = plug->GetUniqueID();
    effect->version = plug->GetPluginVersion();
    effect->object = plug.release();
    return effect.release();
  });
}

// Older hosts look for "main"; it only forwards.
extern "C" KL_FORMAT_EXPORT AEffect* mainForwarder(audioMasterCallback hostCallback) __asm__("main");

AEffect* mainForwarder(audioMasterCallback hostCallback)
{
  return VSTPluginMain(hostCallback);
}

#pragma once

// Typed access to the three format entries of a loaded module.

#include "host/session/FormatModule.h"
#include "formats/AaxDescription.h"
#include "formats/Vst2Effect.h"
#include "formats/Vst3Factory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kl::host
{

Steinberg::IPluginFactory& vst3Factory(const FormatModule& module);

VSTPluginMainProc vst2Main(const FormatModule& module);
// The host side of the VST2 callback: this host answers no requests.
intptr_t vst2HostCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

// What an AAX module told the host while describing itself.
struct AaxCollection
{
  std::string manufacturerName;
  std::vector<std::string> packageNames;
  uint32_t packageVersion = 0;
  std::vector<AAX_EffectDescription> effects;
};

AaxCollection aaxDescriptions(const FormatModule& module);

} // namespace kl::host

#pragma once

// The VST2 entry as this headless build has it: the main function returns an effect descriptor whose
// object is the plug-in; the host closes the effect through its dispatcher.

#include "formats/FormatExport.h"
#include "platform/iplug/IHostedPlugin.h"

#include <cstdint>

struct AEffect;

using audioMasterCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
using AEffectDispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

constexpr int32_t kEffectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';

enum AEffectOpcodes : int32_t
{
  effClose = 1,
};

struct AEffect
{
  int32_t magic = kEffectMagic;
  AEffectDispatcherProc dispatcher = nullptr;
  int32_t numPrograms = 0;
  int32_t numParams = 0;
  int32_t numInputs = 0;
  int32_t numOutputs = 0;
  int32_t uniqueID = 0;
  int32_t version = 0;
  // The plug-in, owned by the effect until effClose.
  iplug::IHostedPlugin* object = nullptr;
};

using VSTPluginMainProc = AEffect* (*)(audioMasterCallback);

extern "C" KL_FORMAT_EXPORT AEffect* VSTPluginMain(audioMasterCallback hostCallback);

#pragma once

// The VST3 entry as this headless build has it: a plug-in factory that describes its one class and
// creates instances. The audio-processor interface the host drives is the framework's IHostedPlugin.

#include "formats/FormatExport.h"
#include "platform/iplug/IHostedPlugin.h"

#include <cstdint>

namespace Steinberg
{

using tresult = int32_t;
using int32 = int32_t;
using uint32 = uint32_t;
using TUID = char[16];

enum : tresult
{
  kResultOk = 0,
  kResultFalse = 1,
  kInvalidArgument = 2,
};

struct PFactoryInfo
{
  enum FactoryFlags : int32
  {
    kUnicode = 1 << 4,
  };

  char vendor[64];
  char url[256];
  char email[128];
  int32 flags;
};

struct PClassInfo2
{
  enum ClassCardinality : int32
  {
    kManyInstances = 0x7FFFFFFF,
  };

  TUID cid;
  int32 cardinality;
  char category[32];
  char name[64];
  uint32 classFlags;
  char subCategories[128];
  char vendor[64];
  char version[64];
  char sdkVersion[64];
};

namespace Vst
{
using IAudioProcessor = iplug::IHostedPlugin;

enum ComponentFlags : uint32
{
  kDistributable = 1 << 0,
  kSimpleModeSupported = 1 << 1,
};
} // namespace Vst

// The factory lives as long as the module is loaded; the host never frees it.
class IPluginFactory
{
public:
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
  // The new instance belongs to the caller, who deletes it before unloading the module.
  virtual tresult createInstance(const TUID cid, Vst::IAudioProcessor** instance) = 0;

protected:
  ~IPluginFactory() = default;
};

using GetFactoryProc = IPluginFactory* (*)();

// Builds a class id from four 32-bit words, each stored big-endian.
constexpr void MakeClassId(uint32 l1, uint32 l2, uint32 l3, uint32 l4, TUID out)
{
  const uint32 words[4] = {l1, l2, l3, l4};
  for (int w = 0; w < 4; ++w)
    for (int b = 0; b < 4; ++b)
      out[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
}

} // namespace Steinberg

extern "C" KL_FORMAT_EXPORT Steinberg::IPluginFactory* GetPluginFactory();

#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/iplug/MakePlug.h"
#include "plugin/KestroLumenfold.h"

namespace kl::test
{

// One plug-in for the whole run: every input starts from the state the previous ones left.
inline KestroLumenfold& fuzzedPlugin()
{
  static const std::unique_ptr<KestroLumenfold> plug(
    static_cast<KestroLumenfold*>(iplug::MakePlug(iplug::InstanceInfo{})));
  return *plug;
}

// The bytes the plug-in saves as its state, its length field first.
inline std::string serializedState(const KestroLumenfold& plug)
{
  iplug::IByteChunk chunk;
  plug.SerializeState(chunk);
  return std::string(reinterpret_cast<const char*>(chunk.GetData()), static_cast<std::size_t>(chunk.Size()));
}

inline void require(bool condition)
{
  if (!condition)
    std::abort();
}

// A restore either changed nothing or left a state that a host may save and restore again:
// every value finite and in range, every module once in the chain.
inline void requireSoundOutcome(KestroLumenfold& plug, const std::string& before, bool restored)
{
  const std::string after = serializedState(plug);
  if (!restored)
  {
    require(after == before);
    return;
  }
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const iplug::IParam& param = *plug.GetParam(i);
    require(std::isfinite(param.Value()) && param.Value() >= param.GetMin() && param.Value() <= param.GetMax());
  }
  std::array<int32_t, kNumModules> ids{};
  const ModuleOrder order = plug.GetModuleOrder();
  std::copy(order.begin(), order.end(), ids.begin());
  require(MakeModuleOrder(ids).has_value());

  iplug::IByteChunk saved;
  saved.PutBytes(after.data(), static_cast<int>(after.size()));
  require(plug.UnserializeState(saved, 0) == saved.Size());
  require(serializedState(plug) == after);
}

} // namespace kl::test

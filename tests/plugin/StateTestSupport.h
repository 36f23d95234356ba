#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/iplug/MakePlug.h"
#include "plugin/KestroLumenfold.h"

namespace kl::test
{

inline std::unique_ptr<KestroLumenfold> makeKestroLumenfold()
{
  return std::unique_ptr<KestroLumenfold>(static_cast<KestroLumenfold*>(iplug::MakePlug(iplug::InstanceInfo{})));
}

// The document text of the plug-in's current state, without its length field.
inline std::string stateDocument(const KestroLumenfold& plug)
{
  iplug::IByteChunk chunk;
  plug.SerializeState(chunk);
  return std::string(reinterpret_cast<const char*>(chunk.GetData()) + sizeof(int32_t),
                     static_cast<std::size_t>(chunk.Size()) - sizeof(int32_t));
}

// A chunk holding `text` framed with its own length.
inline iplug::IByteChunk framedChunk(const std::string& text)
{
  iplug::IByteChunk chunk;
  const auto length = static_cast<int32_t>(text.size());
  chunk.Put(&length);
  chunk.PutBytes(text.data(), static_cast<int>(text.size()));
  return chunk;
}

// Every parameter value and the module order: what a restore may change.
struct PluginSnapshot
{
  std::vector<uint64_t> valueBits;
  ModuleOrder order{};

  explicit PluginSnapshot(const KestroLumenfold& plug)
  : order(plug.GetModuleOrder())
  {
    for (int i = 0; i < plug.NParams(); ++i)
    {
      const double value = plug.GetParam(i)->Value();
      uint64_t bits = 0;
      std::memcpy(&bits, &value, sizeof(bits));
      valueBits.push_back(bits);
    }
  }

  bool operator==(const PluginSnapshot&) const = default;
};

} // namespace kl::test

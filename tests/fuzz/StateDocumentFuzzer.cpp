#include <cstddef>
#include <cstdint>

#include "FuzzChecks.h"

namespace
{
using namespace kl::test;

void RestoreAndCheck(const iplug::IByteChunk& chunk)
{
  KestroLumenfold& plug = fuzzedPlugin();
  const std::string before = serializedState(plug);
  const int endPos = plug.UnserializeState(chunk, 0);
  require(endPos == -1 || (endPos >= 4 && endPos <= chunk.Size()));
  requireSoundOutcome(plug, before, endPos >= 0);
}
} // namespace

// The input is tried twice: as a document framed with its own length, and as a whole chunk
// whose first four bytes are taken for the length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  if (size > (1u << 20))
    return 0;
  iplug::IByteChunk framed;
  const auto length = static_cast<int32_t>(size);
  framed.Put(&length);
  framed.PutBytes(data, static_cast<int>(size));
  RestoreAndCheck(framed);

  iplug::IByteChunk raw;
  raw.PutBytes(data, static_cast<int>(size));
  RestoreAndCheck(raw);
  return 0;
}

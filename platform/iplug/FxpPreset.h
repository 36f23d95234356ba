#pragma once

#include <optional>
#include <string>

#include "platform/iplug/IByteChunk.h"

namespace iplug
{

// One program of opaque plug-in state, as FXP chunk preset files carry it.
struct FxpChunkPreset
{
  int uniqueID = 0;
  int version = 0;
  std::string name;
  IByteChunk chunk;
};

// Names longer than the file's 27 characters are cut. False when the file cannot be written whole.
bool WriteFxpChunkPreset(const char* path, const FxpChunkPreset& preset);

// Nothing when the file cannot be read, is not a chunk preset, belongs to another plug-in, or
// declares sizes that the file does not hold.
std::optional<FxpChunkPreset> ReadFxpChunkPreset(const char* path, int expectedUniqueID);

} // namespace iplug

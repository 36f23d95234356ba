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

// Names longer than the file's 27 characters are cut. Written as an OutputFile, so a link, a
// hard link, a FIFO or a file's permissions are treated as for any output. False when the file
// cannot be written whole, with the reason in `failure` when given.
bool WriteFxpChunkPreset(const char* path, const FxpChunkPreset& preset, std::string* failure = nullptr);

// Only a regular file is read (ReadInputFile), so a FIFO never makes the caller wait and a file
// larger than kMaxInputFileBytes is refused unread. Nothing when the file cannot be read, is not a chunk
// preset, belongs to another plug-in, or declares sizes that the file does not hold; the reason
// goes into `failure` when given.
std::optional<FxpChunkPreset> ReadFxpChunkPreset(const char* path, int expectedUniqueID, std::string* failure = nullptr);

} // namespace iplug

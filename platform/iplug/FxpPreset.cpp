/*
 * Writes and reads single-program FXP chunk presets: a fixed big-endian header of kHeaderSize
 * bytes followed by the opaque chunk. The writer fills a zeroed Header field by field with
 * PutBigEndian and passes header and chunk to an OutputFile, ending with Commit. The reader loads
 * the whole file through ReadInputFile and copies its first kHeaderSize bytes into a Header. It
 * then checks magic, plug-in id and declared sizes against the file length before copying the
 * chunk. Both report why they failed through the optional failure string.
 */
#include "platform/iplug/FxpPreset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/iplug/Config.h"
#include "platform/iplug/InputFile.h"
#include "platform/iplug/OutputFile.h"

namespace iplug
{

namespace
{
constexpr int kChunkMagic = FourCC("CcnK");
constexpr int kOpaqueChunkMagic = FourCC("FPCh");
constexpr int kFormatVersion = 1;
constexpr int kNameLength = 28;
// Magic and byte size come first; the byte size counts everything after them.
constexpr int kPreambleSize = 8;
// CcnK, byteSize, FPCh, version, id, plug-in version, program count, name, chunk size.
constexpr int kHeaderSize = 7 * 4 + kNameLength + 4;

using Header = std::array<unsigned char, kHeaderSize>;

void PutBigEndian(Header& header, int offset, int value)
{
  // The unsigned copy makes negative values shift predictably. Example: 0x01020304 is stored as
  // bytes 01 02 03 04, most significant first.
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    header[static_cast<std::size_t>(offset + i)] = static_cast<unsigned char>(bits >> (24 - 8 * i));
}

int GetBigEndian(const Header& header, int offset)
{
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits = (bits << 8) | header[static_cast<std::size_t>(offset + i)];
  // The inverse of PutBigEndian: bytes FF FF FF FF read back as -1.
  return static_cast<int>(bits);
}

enum EHeaderOffset
{
  kOffsetChunkMagic = 0,
  kOffsetByteSize = 4,
  kOffsetFxMagic = 8,
  kOffsetVersion = 12,
  kOffsetUniqueID = 16,
  kOffsetPluginVersion = 20,
  kOffsetNumPrograms = 24,
  kOffsetName = 28,
  // 28 + 28 = 56, the last field, which ends at 60, equal to kHeaderSize.
  kOffsetChunkSize = kOffsetName + kNameLength,
};

constexpr const char* kNotAPreset = "it is not an FXP preset";

bool Failed(std::string* failure, const std::string& reason)
{
  if (failure)
    *failure = reason;
  return false;
}

// Returns nullopt_t so that a reader returning an optional can hand the result straight back.
std::nullopt_t Unread(std::string* failure, const std::string& reason)
{
  Failed(failure, reason);
  return std::nullopt;
}
} // namespace

bool WriteFxpChunkPreset(const char* path, const FxpChunkPreset& preset, std::string* failure)
{
  // A null path fails without setting failure.
  if (!path)
    return false;

  const int chunkSize = preset.chunk.Size();
  // The byte size field holds 52 header bytes plus the chunk, so a chunk above INT_MAX - 52 would
  // overflow it.
  if (chunkSize > std::numeric_limits<int>::max() - (kHeaderSize - kPreambleSize))
    return Failed(failure, "the preset is too large");
  Header header{};
  PutBigEndian(header, kOffsetChunkMagic, kChunkMagic);
  // Example: a 100-byte chunk gives a byte size of 52 + 100 = 152, and a 160-byte file.
  PutBigEndian(header, kOffsetByteSize, kHeaderSize - kPreambleSize + chunkSize);
  PutBigEndian(header, kOffsetFxMagic, kOpaqueChunkMagic);
  PutBigEndian(header, kOffsetVersion, kFormatVersion);
  PutBigEndian(header, kOffsetUniqueID, preset.uniqueID);
  PutBigEndian(header, kOffsetPluginVersion, preset.version);
  PutBigEndian(header, kOffsetNumPrograms, 1);
  // The header starts zeroed and at most 27 name bytes are copied, so the name field always keeps
  // a zero terminator.
  std::memcpy(header.data() + kOffsetName, preset.name.data(), std::min<std::size_t>(preset.name.size(), kNameLength - 1));
  PutBigEndian(header, kOffsetChunkSize, chunkSize);

  try
  {
    OutputFile file(path);
    // An OutputFileError from opening, writing or committing becomes the failure reason below.
    file.Write(header.data(), header.size());
    if (chunkSize > 0)
      file.Write(preset.chunk.GetData(), static_cast<std::size_t>(chunkSize));
    file.Commit();
  }
  catch (const OutputFileError& e)
  {
    return Failed(failure, e.Reason());
  }
  return true;
}

std::optional<FxpChunkPreset> ReadFxpChunkPreset(const char* path, int expectedUniqueID, std::string* failure)
{
  if (!path)
    return std::nullopt;
  std::string bytes;
  try
  {
    bytes = ReadInputFile(path, InputSources::RegularFiles);
  }
  catch (const InputFileError& e)
  {
    return Unread(failure, e.Reason());
  }
  const auto fileSize = static_cast<int64_t>(bytes.size());
  Header header{};
  // A file shorter than a header cannot hold a preset.
  if (fileSize < kHeaderSize)
    return Unread(failure, kNotAPreset);
  std::memcpy(header.data(), bytes.data(), kHeaderSize);

  if (GetBigEndian(header, kOffsetChunkMagic) != kChunkMagic || GetBigEndian(header, kOffsetFxMagic) != kOpaqueChunkMagic)
    return Unread(failure, kNotAPreset);
  if (GetBigEndian(header, kOffsetUniqueID) != expectedUniqueID)
    return Unread(failure, "it is a preset of another plug-in");
  const int byteSize = GetBigEndian(header, kOffsetByteSize);
  const int chunkSize = GetBigEndian(header, kOffsetChunkSize);
  // The byte size must cover the 52 header bytes after the preamble and fit in the file. The chunk
  // must fit inside the byte size, and trailing bytes are allowed. Example: a 160-byte file
  // declaring 152 passes with chunk size 100 but fails with 101. int64 keeps 8 + byteSize from
  // overflowing.
  const bool sizesFit = byteSize >= kHeaderSize - kPreambleSize && kPreambleSize + static_cast<int64_t>(byteSize) <= fileSize
                        && chunkSize >= 0 && static_cast<int64_t>(chunkSize) <= static_cast<int64_t>(byteSize) - (kHeaderSize - kPreambleSize);
  if (!sizesFit)
    return Unread(failure, "it is cut short or damaged");

  FxpChunkPreset preset;
  // Equal to the file's id, which was checked above.
  preset.uniqueID = expectedUniqueID;
  preset.version = GetBigEndian(header, kOffsetPluginVersion);
  const auto* name = reinterpret_cast<const char*>(header.data() + kOffsetName);
  // The name ends at its first zero byte, or after all 28 bytes when there is none.
  preset.name.assign(name, std::find(name, name + kNameLength, '\0'));
  preset.chunk.Resize(chunkSize);
  if (chunkSize > 0)
    std::memcpy(preset.chunk.GetData(), bytes.data() + kHeaderSize, static_cast<std::size_t>(chunkSize));
  return preset;
}

} // namespace iplug

#include "platform/iplug/FxpPreset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/iplug/Config.h"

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
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    header[static_cast<std::size_t>(offset + i)] = static_cast<unsigned char>(bits >> (24 - 8 * i));
}

int GetBigEndian(const Header& header, int offset)
{
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits = (bits << 8) | header[static_cast<std::size_t>(offset + i)];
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
  kOffsetChunkSize = kOffsetName + kNameLength,
};
} // namespace

bool WriteFxpChunkPreset(const char* path, const FxpChunkPreset& preset)
{
  if (!path)
    return false;

  const int chunkSize = preset.chunk.Size();
  if (chunkSize > std::numeric_limits<int>::max() - (kHeaderSize - kPreambleSize))
    return false;
  Header header{};
  PutBigEndian(header, kOffsetChunkMagic, kChunkMagic);
  PutBigEndian(header, kOffsetByteSize, kHeaderSize - kPreambleSize + chunkSize);
  PutBigEndian(header, kOffsetFxMagic, kOpaqueChunkMagic);
  PutBigEndian(header, kOffsetVersion, kFormatVersion);
  PutBigEndian(header, kOffsetUniqueID, preset.uniqueID);
  PutBigEndian(header, kOffsetPluginVersion, preset.version);
  PutBigEndian(header, kOffsetNumPrograms, 1);
  std::memcpy(header.data() + kOffsetName, preset.name.data(), std::min<std::size_t>(preset.name.size(), kNameLength - 1));
  PutBigEndian(header, kOffsetChunkSize, chunkSize);

  // Written beside the target and renamed over it, so a failed save leaves any old preset whole.
  std::string temporaryPath = std::string(path) + ".partial-XXXXXX";
  const int fd = mkstemp(temporaryPath.data());
  if (fd < 0)
    return false;
  // mkstemp makes the file private; a preset gets the permissions of any new file.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* file = fdopen(fd, "wb");
  if (!file)
  {
    close(fd);
    std::remove(temporaryPath.c_str());
    return false;
  }
  bool written = std::fwrite(header.data(), 1, kHeaderSize, file) == static_cast<std::size_t>(kHeaderSize);
  if (chunkSize > 0)
    written = written && std::fwrite(preset.chunk.GetData(), 1, static_cast<std::size_t>(chunkSize), file) == static_cast<std::size_t>(chunkSize);
  written = std::fclose(file) == 0 && written;
  if (!written || std::rename(temporaryPath.c_str(), path) != 0)
  {
    std::remove(temporaryPath.c_str());
    return false;
  }
  return true;
}

std::optional<FxpChunkPreset> ReadFxpChunkPreset(const char* path, int expectedUniqueID)
{
  if (!path)
    return std::nullopt;
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file)
    return std::nullopt;
  const std::streamoff fileSize = file.tellg();
  if (fileSize < kHeaderSize)
    return std::nullopt;

  Header header{};
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(header.data()), kHeaderSize))
    return std::nullopt;

  const int byteSize = GetBigEndian(header, kOffsetByteSize);
  const int chunkSize = GetBigEndian(header, kOffsetChunkSize);
  const bool sizesFit = byteSize >= kHeaderSize - kPreambleSize && kPreambleSize + static_cast<std::streamoff>(byteSize) <= fileSize
                        && chunkSize >= 0 && static_cast<int64_t>(chunkSize) <= static_cast<int64_t>(byteSize) - (kHeaderSize - kPreambleSize);
  if (GetBigEndian(header, kOffsetChunkMagic) != kChunkMagic || GetBigEndian(header, kOffsetFxMagic) != kOpaqueChunkMagic
      || GetBigEndian(header, kOffsetUniqueID) != expectedUniqueID || !sizesFit)
    return std::nullopt;

  FxpChunkPreset preset;
  preset.uniqueID = expectedUniqueID;
  preset.version = GetBigEndian(header, kOffsetPluginVersion);
  const auto* name = reinterpret_cast<const char*>(header.data() + kOffsetName);
  preset.name.assign(name, std::find(name, name + kNameLength, '\0'));
  preset.chunk.Resize(chunkSize);
  if (chunkSize > 0 && !file.read(reinterpret_cast<char*>(preset.chunk.GetData()), chunkSize))
    return std::nullopt;
  return preset;
}

} // namespace iplug

#pragma once

#include "host/audio/StreamCopy.h"

#include <sndfile.h>

#include <cstddef>
#include <filesystem>
#include <memory>

namespace kl::host
{

// libsndfile's input. libsndfile asks for a few kilobytes at a time; read here a quarter of a
// megabyte ahead, a long file costs the kernel a few calls instead of thousands. Seeks and
// positions see the file itself. An input that cannot seek (a pipe, a FIFO, a terminal) is read
// to its end into a temporary file first, which is then read like any file.
class GatheredReads
{
public:
  // Opens path for reading, "-" for standard input. progress follows the copy of a stream.
  // Throws UsageError when the input cannot be opened or is a folder; see copyToTemporaryFile.
  explicit GatheredReads(const std::filesystem::path& path, const CopyProgress& progress = {});
  GatheredReads(const GatheredReads&) = delete;
  GatheredReads& operator=(const GatheredReads&) = delete;

  // The calls to hand sf_open_virtual, with this object as its user data.
  static SF_VIRTUAL_IO& io();

private:
  static constexpr std::size_t kGathered = std::size_t{1} << 18;

  sf_count_t length() const;
  sf_count_t seek(sf_count_t offset, int whence);
  sf_count_t read(void* data, sf_count_t size);
  sf_count_t tell() const { return mStart + static_cast<sf_count_t>(mPosition); }

  iplug::FileDescriptor mFile;
  // mSize bytes from mStart on in the file, of which the first mPosition have been handed over.
  std::unique_ptr<char[]> mGathered = std::make_unique_for_overwrite<char[]>(kGathered);
  sf_count_t mStart = 0;
  std::size_t mSize = 0;
  std::size_t mPosition = 0;
};

} // namespace kl::host

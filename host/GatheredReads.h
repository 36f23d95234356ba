#pragma once

#include <sndfile.h>

#include <cstddef>
#include <filesystem>
#include <memory>

namespace kl::host
{

// libsndfile's input for a regular file it reads. libsndfile asks for a few kilobytes at a time;
// read here a quarter of a megabyte ahead, a long file costs the kernel a few calls instead of
// thousands. Seeks and positions see the file itself.
class GatheredReads
{
public:
  // Opens path for reading when it is a regular file; isOpen() tells.
  explicit GatheredReads(const std::filesystem::path& path);
  ~GatheredReads();
  GatheredReads(const GatheredReads&) = delete;
  GatheredReads& operator=(const GatheredReads&) = delete;

  bool isOpen() const { return mDescriptor >= 0; }
  // The calls to hand sf_open_virtual, with this object as its user data.
  static SF_VIRTUAL_IO& io();

private:
  static constexpr std::size_t kGathered = std::size_t{1} << 18;

  sf_count_t length() const;
  sf_count_t seek(sf_count_t offset, int whence);
  sf_count_t read(void* data, sf_count_t size);
  sf_count_t tell() const { return mStart + static_cast<sf_count_t>(mPosition); }

  int mDescriptor = -1;
  // mSize bytes from mStart on in the file, of which the first mPosition have been handed over.
  std::unique_ptr<char[]> mGathered = std::make_unique_for_overwrite<char[]>(kGathered);
  sf_count_t mStart = 0;
  std::size_t mSize = 0;
  std::size_t mPosition = 0;
};

} // namespace kl::host

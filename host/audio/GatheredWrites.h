#pragma once

#include <sndfile.h>

#include <vector>

namespace kl::host
{

// libsndfile's input and output for a file it writes, over a seekable descriptor. libsndfile hands
// its bytes over a few kilobytes at a time; gathered here, they reach the file in writes of a
// quarter of a megabyte, so writing a long file costs the kernel a few calls instead of thousands.
// Seeks, reads, positions and lengths see the file as if every byte had been written at once.
class GatheredWrites
{
public:
  explicit GatheredWrites(int descriptor);
  GatheredWrites(const GatheredWrites&) = delete;
  GatheredWrites& operator=(const GatheredWrites&) = delete;

  // The calls to hand sf_open_virtual, with this object as its user data.
  static SF_VIRTUAL_IO& io();
  // Writes what is gathered; false after a write failed.
  bool flush();
  // The system's error for the first failed write; 0 while none has failed.
  int failure() const { return mFailure; }

private:
  static constexpr std::size_t kGathered = std::size_t{1} << 18;

  sf_count_t length();
  sf_count_t seek(sf_count_t offset, int whence);
  sf_count_t read(void* data, sf_count_t size);
  sf_count_t write(const void* data, sf_count_t size);
  sf_count_t tell();
  bool writeNow(const char* data, std::size_t size);

  int mDescriptor;
  std::vector<char> mGathered;
  int mFailure = 0;
};

} // namespace kl::host

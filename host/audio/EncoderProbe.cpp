/*
 * Decides whether libsndfile can write a format by asking sf_format_check and then really encoding
 * one frame of silence into a growable byte vector through libsndfile's virtual I/O. MemoryFile
 * supplies the five callbacks over that vector. encoderAccepts opens, writes and closes, and
 * judges by the frame count written, the close result and whether any bytes came out.
 */
#include "host/audio/EncoderProbe.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kl::host
{

namespace
{

// A file in memory, for libsndfile to write, seek in and read back what it wrote.
struct MemoryFile
{
  std::vector<char> bytes;
  sf_count_t position = 0;

  sf_count_t seek(sf_count_t offset, int whence)
  {
    // SEEK_SET and any other whence count from 0. A target before the start gives -1 and leaves
    // position as it was.
    const sf_count_t from = whence == SEEK_CUR ? position : whence == SEEK_END ? static_cast<sf_count_t>(bytes.size()) : 0;
    if (from + offset < 0)
      return -1;
    return position = from + offset;
  }
  sf_count_t read(void* data, sf_count_t size)
  {
    // Clamped because a seek may go past the end; there a read gives 0 bytes. E.g. 10 bytes,
    // position 8 and size 4 gives 2.
    const sf_count_t available = std::clamp<sf_count_t>(static_cast<sf_count_t>(bytes.size()) - position, 0, size);
    std::memcpy(data, bytes.data() + position, static_cast<std::size_t>(available));
    position += available;
    return available;
  }
  sf_count_t write(const void* data, sf_count_t size)
  {
    // Grows only when the write reaches past the end; a gap left by a seek past the end is
    // zero-filled by resize.
    bytes.resize(std::max(bytes.size(), static_cast<std::size_t>(position + size)));
    std::memcpy(bytes.data() + position, data, static_cast<std::size_t>(size));
    position += size;
    return size;
  }

  static SF_VIRTUAL_IO& io()
  {
    static SF_VIRTUAL_IO calls{
      [](void* self) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes.size()); },
      [](sf_count_t offset, int whence, void* self) { return static_cast<MemoryFile*>(self)->seek(offset, whence); },
      [](void* data, sf_count_t size, void* self) { return static_cast<MemoryFile*>(self)->read(data, size); },
      [](const void* data, sf_count_t size, void* self) { return static_cast<MemoryFile*>(self)->write(data, size); },
      [](void* self) { return static_cast<MemoryFile*>(self)->position; },
    };
    return calls;
  }
};

} // namespace

bool encoderAccepts(const AudioFormat& format)
{
  SF_INFO info{};
  info.samplerate = format.sampleRate;
  info.channels = format.channels;
  info.format = format.sndfileFormat;
  if (sf_format_check(&info) != SF_TRUE)
    return false;
  MemoryFile memory;
  SNDFILE* file = sf_open_virtual(&MemoryFile::io(), SFM_WRITE, &info, &memory);
  if (!file)
    return false;
  const std::vector<double> silence(static_cast<std::size_t>(format.channels), 0.0);
  const bool written = sf_writef_double(file, silence.data(), 1) == 1;
  // The close result counts as well as the write, since closing finishes the file. An encoder that
  // wrote no bytes at all is refused too.
  return sf_close(file) == 0 && written && !memory.bytes.empty();
}

} // namespace kl::host

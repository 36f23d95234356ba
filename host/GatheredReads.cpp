/*
 * Serves libsndfile's virtual I/O from a regular file through one 256 KiB buffer. io() gives
 * static callbacks that forward to the object passed as user data. read refills the buffer with
 * pread from where the handed-over bytes end. seek keeps the buffer when its target falls inside
 * it. Writes are refused by returning 0.
 */
#include "host/GatheredReads.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kl::host
{

GatheredReads::GatheredReads(const std::filesystem::path& path)
{
  // Looked at before opening: a FIFO opened and closed again would leave its writer without a reader.
  struct stat status{};
  // Anything that is not a regular file leaves the object closed.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    return;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // The check is repeated on the descriptor that was actually opened.
  if (descriptor >= 0 && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
    mDescriptor = descriptor;
  else if (descriptor >= 0)
    ::close(descriptor);
}

GatheredReads::~GatheredReads()
{
  if (mDescriptor >= 0)
    ::close(mDescriptor);
}

SF_VIRTUAL_IO& GatheredReads::io()
{
  static SF_VIRTUAL_IO calls{
    [](void* self) { return static_cast<GatheredReads*>(self)->length(); },
    [](sf_count_t offset, int whence, void* self) { return static_cast<GatheredReads*>(self)->seek(offset, whence); },
    [](void* data, sf_count_t size, void* self) { return static_cast<GatheredReads*>(self)->read(data, size); },
    [](const void*, sf_count_t, void*) { return sf_count_t{0}; },
    [](void* self) { return static_cast<GatheredReads*>(self)->tell(); },
  };
  return calls;
}

sf_count_t GatheredReads::length() const
{
  struct stat status{};
  return fstat(mDescriptor, &status) == 0 ? status.st_size : -1;
}

sf_count_t GatheredReads::seek(sf_count_t offset, int whence)
{
  sf_count_t target = offset;
  if (whence == SEEK_CUR)
    target += tell();
  else if (whence == SEEK_END)
    target += length();
  else if (whence != SEEK_SET)
    return -1;
  if (target < 0)
    return -1;
  // A target inside the buffered stretch, its end included, only moves the position. With 262144
  // bytes buffered from 0, seeking to 1000 needs no read. Seeking to 300000 empties the buffer,
  // and the next read fetches from 300000.
  if (target >= mStart && target <= mStart + static_cast<sf_count_t>(mSize))
  {
    mPosition = static_cast<std::size_t>(target - mStart);
  }
  else
  {
    mStart = target;
    mSize = 0;
    mPosition = 0;
  }
  return target;
}

sf_count_t GatheredReads::read(void* data, sf_count_t size)
{
  char* out = static_cast<char*>(data);
  sf_count_t done = 0;
  while (done < size)
  {
    if (mPosition == mSize)
    {
      // The next stretch from where the handed-over bytes end.
      mStart += static_cast<sf_count_t>(mSize);
      mSize = 0;
      mPosition = 0;
      ssize_t n = -1;
      // pread is retried when a signal interrupts it. An error or the end of the file ends the
      // loop, and the bytes copied so far are returned.
      do
        n = ::pread(mDescriptor, mGathered.get(), kGathered, mStart);
      while (n < 0 && errno == EINTR);
      if (n <= 0)
        break;
      mSize = static_cast<std::size_t>(n);
    }
    const std::size_t take = std::min(mSize - mPosition, static_cast<std::size_t>(size - done));
    std::memcpy(out + done, mGathered.get() + mPosition, take);
    mPosition += take;
    done += static_cast<sf_count_t>(take);
  }
  return done;
}

} // namespace kl::host

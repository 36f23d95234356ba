/*
 * Gathers libsndfile's writes in mGathered and sends them to the descriptor in large writes.
 * length, seek and read first flush the buffer, and tell adds the buffered bytes to the
 * descriptor's offset, so libsndfile sees the file as if each write had gone straight through. The
 * first write error stays in mFailure, and from then on every write and flush reports failure.
 */
#include "host/audio/GatheredWrites.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace kl::host
{

GatheredWrites::GatheredWrites(int descriptor)
  : mDescriptor(descriptor)
{
  // Reserved once, so gathering up to kGathered bytes does not reallocate.
  mGathered.reserve(kGathered);
}

SF_VIRTUAL_IO& GatheredWrites::io()
{
  static SF_VIRTUAL_IO calls{
    [](void* self) { return static_cast<GatheredWrites*>(self)->length(); },
    [](sf_count_t offset, int whence, void* self) { return static_cast<GatheredWrites*>(self)->seek(offset, whence); },
    [](void* data, sf_count_t size, void* self) { return static_cast<GatheredWrites*>(self)->read(data, size); },
    [](const void* data, sf_count_t size, void* self) { return static_cast<GatheredWrites*>(self)->write(data, size); },
    [](void* self) { return static_cast<GatheredWrites*>(self)->tell(); },
  };
  return calls;
}

bool GatheredWrites::writeNow(const char* data, std::size_t size)
{
  // An interrupted write is retried, as libsndfile does: the render loop is where a signal ends it.
  while (size > 0 && mFailure == 0)
  {
    const ssize_t n = ::write(mDescriptor, data, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
    {
      // A write that takes nothing of what it is given fails as the device does.
      mFailure = n < 0 ? errno : EIO;
      break;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return mFailure == 0;
}

bool GatheredWrites::flush()
{
  const bool written = writeNow(mGathered.data(), mGathered.size());
  // Cleared even after a failed write; those bytes are dropped, and mFailure keeps the failure
  // showing.
  mGathered.clear();
  return written;
}

sf_count_t GatheredWrites::length()
{
  struct stat status{};
  return flush() && fstat(mDescriptor, &status) == 0 ? status.st_size : -1;
}

sf_count_t GatheredWrites::seek(sf_count_t offset, int whence)
{
  return flush() ? lseek(mDescriptor, offset, whence) : -1;
}

sf_count_t GatheredWrites::read(void* data, sf_count_t size)
{
  if (!flush())
    return 0;
  sf_count_t done = 0;
  while (done < size)
  {
    // Loops because read may return fewer bytes than asked; 0 at end of file stops it.
    const ssize_t n = ::read(mDescriptor, static_cast<char*>(data) + done, static_cast<std::size_t>(size - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += n;
  }
  return done;
}

sf_count_t GatheredWrites::write(const void* data, sf_count_t size)
{
  const auto bytes = static_cast<std::size_t>(size);
  // Flushes first when the new bytes would overflow the buffer. E.g. 200000 gathered plus 100000
  // new exceeds 262144, so the 200000 go out and the 100000 are gathered.
  if (mGathered.size() + bytes > kGathered && !flush())
    return 0;
  // A block as large as the buffer or larger goes straight to the file. Any gathered bytes were
  // flushed above first, so the order in the file is kept.
  if (bytes >= kGathered)
    return writeNow(static_cast<const char*>(data), bytes) ? size : 0;
  mGathered.insert(mGathered.end(), static_cast<const char*>(data), static_cast<const char*>(data) + bytes);
  return size;
}

sf_count_t GatheredWrites::tell()
{
  const off_t position = lseek(mDescriptor, 0, SEEK_CUR);
  // Gathered bytes have not moved the descriptor's offset yet, so they are added to it.
  return position < 0 ? -1 : position + static_cast<sf_count_t>(mGathered.size());
}

} // namespace kl::host

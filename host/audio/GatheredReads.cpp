/*
 * Opens the input, copies an input that cannot seek into a temporary file, and serves libsndfile's
 * virtual I/O from a 256 KiB window filled with pread. mStart, mSize and mPosition describe the
 * window. seek either moves within it or empties it at the new offset, and read refills it from
 * where the handed-over bytes end.
 */
#include "host/audio/GatheredReads.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "platform/iplug/MessageText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kl::host
{

namespace
{

iplug::FileDescriptor openInput(const std::filesystem::path& path)
{
  // Duplicated with close-on-exec, so the descriptor held here is separate from STDIN_FILENO.
  if (path == "-")
    return iplug::FileDescriptor(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
  // A FIFO waits here for its writer.
  for (;;)
  {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only EINTR is retried, after throwIfInterrupted. Any other error returns the negative
    // descriptor with errno still set for the caller's message.
    if (descriptor >= 0 || errno != EINTR)
      return iplug::FileDescriptor(descriptor);
    throwIfInterrupted();
  }
}

} // namespace

GatheredReads::GatheredReads(const std::filesystem::path& path, const CopyProgress& progress)
{
  mFile = openInput(path);
  if (mFile.get() < 0)
    throw UsageError("cannot read " + iplug::PathForMessage(path) + ": " + std::strerror(errno));
  struct stat status{};
  if (fstat(mFile.get(), &status) == 0 && S_ISDIR(status.st_mode))
    throw UsageError("cannot read " + iplug::PathForMessage(path) + ": it is a folder");
  // lseek fails on a pipe, FIFO or terminal. Such an input is swapped for a seekable copy, because
  // pread and seek below need real offsets.
  if (::lseek(mFile.get(), 0, SEEK_CUR) < 0)
    mFile = copyToTemporaryFile(mFile.get(), path, progress);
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
  return fstat(mFile.get(), &status) == 0 ? status.st_size : -1;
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
  // A target inside the window, up to its very end, reuses the gathered bytes. E.g. mStart 0,
  // mSize 262144 and target 1000 set mPosition to 1000 without a read.
  if (target >= mStart && target <= mStart + static_cast<sf_count_t>(mSize))
  {
    mPosition = static_cast<std::size_t>(target - mStart);
  }
  else
  {
    // Otherwise the window is emptied at the target, so the next read fetches from there.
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
      // pread leaves the descriptor's offset alone, so the position lives only in mStart and
      // mPosition.
      ssize_t n = -1;
      do
        n = ::pread(mFile.get(), mGathered.get(), kGathered, mStart);
      while (n < 0 && errno == EINTR);
      // End of file or an error ends the read short. libsndfile sees only the count returned.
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

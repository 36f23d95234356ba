/*
 * Reads the descriptor to its end in fixed chunks and appends each chunk to an unnamed temporary
 * file, which the returned descriptor owns. Before each read it checks for a stopping signal, and
 * after each write it reports the running byte total to the optional callback.
 */
#include "host/audio/StreamCopy.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "platform/iplug/FileContents.h"
#include "platform/iplug/FileDescriptor.h"
#include "platform/iplug/MessageText.h"
#include "platform/iplug/TemporaryFolder.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace kl::host
{

namespace
{

// Bytes asked of each read: 1 << 18 = 262144. The buffer is allocated once per copy.
constexpr std::size_t kChunk = std::size_t{1} << 18;

} // namespace

iplug::FileDescriptor copyToTemporaryFile(int stream, const std::filesystem::path& named, const CopyProgress& progress)
{
  const std::string copying = "cannot copy " + iplug::PathForMessage(named) + " aside: ";
  iplug::FileDescriptor copy(iplug::UnnamedTemporary());
  if (copy.get() < 0)
    throw UsageError(copying + iplug::TemporaryFolderFailure(errno));

  // Left uninitialised, because only the first got bytes of each read are ever used.
  const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
  int64_t copied = 0;
  for (;;)
  {
    throwIfInterrupted();
    const ssize_t got = ::read(stream, chunk.get(), kChunk);
    // An interrupted read is retried through the top of the loop, so throwIfInterrupted still gets
    // to stop the copy.
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw UsageError("cannot read " + iplug::PathForMessage(named) + ": " + std::strerror(errno));
    if (got == 0)
      break;
    // A file takes what it is given unless it fails; a signal is heard at the next read.
    if (!iplug::WriteAll(copy.get(), chunk.get(), static_cast<std::size_t>(got), {}))
      throw HostError(copying + iplug::TemporaryFolderFailure(errno));
    // Kept in 64 bits so that totals past the int range are reported exactly.
    copied += got;
    if (progress)
      progress(copied);
  }
  return copy;
}

} // namespace kl::host

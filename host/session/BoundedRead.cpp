/*
 * Implements readBounded with plain POSIX reads into a 64 KiB chunk, stopping after limit + 1
 * bytes, at end of file, or on a failed read.
 */
#include "host/session/BoundedRead.h"

#include "host/common/Interruption.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kl::host
{

std::optional<std::string> readBounded(const std::filesystem::path& path, std::uintmax_t limit)
{
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return std::nullopt;
  // Grown as bytes arrive: a state file is a few kilobytes, the bound megabytes.
  std::string text;
  std::array<char, 64 * 1024> chunk;
  // One byte past the limit: with a limit of 10, at most 11 bytes are read, and a result of 11
  // tells the caller the file is too large.
  const std::size_t wanted = static_cast<std::size_t>(limit) + 1;
  bool failed = false;
  while (text.size() < wanted)
  {
    const ssize_t n = read(fd, chunk.data(), std::min(chunk.size(), wanted - text.size()));
    // An interrupted read is retried only while no signal has been noted; after one, it falls
    // through as a failure and gives nothing.
    if (n < 0 && errno == EINTR && receivedSignal() == 0)
      continue;
    if (n < 0)
      failed = true;
    // Zero bytes means end of file, so the loop ends with what was read.
    if (n <= 0)
      break;
    text.append(chunk.data(), static_cast<std::size_t>(n));
  }
  close(fd);
  if (failed)
    return std::nullopt;
  return text;
}

} // namespace kl::host

/*
 * Replaces a file in one step. The bytes go to a hidden temporary beside the destination, which is
 * renamed over it only when every byte was written and the close succeeded. Otherwise the
 * temporary is removed and a HostError is thrown. Keeping the temporary in the same folder keeps
 * the rename within one file system.
 */
#include "host/TemporaryFile.h"

#include "host/HostError.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kl::host
{

TemporaryFile createTemporaryBeside(const std::filesystem::path& destination)
{
  // A bare file name gets its temporary in the current folder.
  const auto dir = destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
  std::string name = destination.filename().string();
  name.insert(name.begin(), '.');
  name += ".partial-XXXXXX";
  std::string pattern = (dir / name).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0)
    throw UsageError("cannot write " + destination.string() + ": " + std::strerror(errno));
  // mkstemp makes the file private; the result gets the permissions of any new file.
  const mode_t mask = umask(0);
  // umask can only be read by setting it, so it was set to zero and is put straight back here.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return {pattern, fd};
}

void writeFileReplacing(const std::filesystem::path& destination, const void* data, std::size_t size)
{
  const TemporaryFile file = createTemporaryBeside(destination);
  const auto* bytes = static_cast<const char*>(data);
  std::size_t written = 0;
  while (written < size)
  {
    const ssize_t n = ::write(file.descriptor, bytes + written, size - written);
    // A zero or failed write ends the loop, and the shortfall then fails the check below.
    if (n <= 0)
      break;
    written += static_cast<std::size_t>(n);
  }
  const bool closed = close(file.descriptor) == 0;
  std::error_code error;
  if (written == size && closed)
    std::filesystem::rename(file.path, destination, error);
  if (written != size || !closed || error)
  {
    std::error_code ignored;
    std::filesystem::remove(file.path, ignored);
    throw HostError("cannot write " + destination.string());
  }
}

} // namespace kl::host

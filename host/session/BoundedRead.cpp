#include "host/session/BoundedRead.h"

#include "host/output/Interruption.h"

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
  std::string text(static_cast<std::size_t>(limit) + 1, '\0');
  std::size_t done = 0;
  bool failed = false;
  while (done < text.size())
  {
    const ssize_t n = read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR && receivedSignal() == 0)
      continue;
    if (n < 0)
      failed = true;
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  if (failed)
    return std::nullopt;
  text.resize(done);
  return text;
}

} // namespace kl::host

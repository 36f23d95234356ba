#include "platform/iplug/InputFile.h"

#include "platform/iplug/FileDescriptor.h"
#include "platform/iplug/MessageText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace iplug
{

namespace
{

using Cause = InputFileError::Cause;

// A signal that stops a read normally ends its wait at once; one that comes just before the wait
// begins is seen this late.
constexpr int kWaitSliceMs = 100;

std::string TooLarge()
{
  return "it is larger than " + std::to_string(kMaxInputFileBytes / (1024 * 1024)) + " MB";
}

// True when a read would not wait: bytes, the end, or an error are there.
bool Ready(int fd)
{
  pollfd waiting{fd, POLLIN, 0};
  return poll(&waiting, 1, kWaitSliceMs) > 0;
}

} // namespace

InputFileError::InputFileError(const std::filesystem::path& named, const std::string& reason, Cause cause)
  : std::runtime_error("cannot read " + PathForMessage(named) + ": " + reason)
  , mReason(reason)
  , mCause(cause)
{
}

std::string ReadInputFile(const std::filesystem::path& named, InputSources sources, const InputStopRequest& stopRequested)
{
  const auto failure = [&named](const std::string& reason, Cause cause = Cause::Unreadable) {
    return InputFileError(named, reason, cause);
  };
  // Without waiting for a FIFO's writer; a stream is waited for below, where a stop is heard.
  const FileDescriptor file(open(named.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info{};
  if (file.get() < 0 || fstat(file.get(), &info) != 0)
    throw failure(std::strerror(errno));
  if (S_ISDIR(info.st_mode))
    throw failure("it is a folder");
  const bool regular = S_ISREG(info.st_mode);
  if (!regular && sources == InputSources::RegularFiles)
    throw failure("it is not a regular file");
  if (regular && static_cast<std::uintmax_t>(info.st_size) > kMaxInputFileBytes)
    throw failure(TooLarge(), Cause::TooLarge);

  std::string bytes;
  std::array<char, 64 * 1024> chunk;
  for (;;)
  {
    if (stopRequested && stopRequested())
      throw failure("stopped", Cause::Stopped);
    if (!regular && !Ready(file.get()))
      continue;
    // One byte past the bound tells a file too large, however it grows or streams.
    const ssize_t n = read(file.get(), chunk.data(), std::min(chunk.size(), kMaxInputFileBytes + 1 - bytes.size()));
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (n < 0)
      throw failure(std::strerror(errno));
    if (n == 0)
      return bytes;
    bytes.append(chunk.data(), static_cast<std::size_t>(n));
    if (bytes.size() > kMaxInputFileBytes)
      throw failure(TooLarge(), Cause::TooLarge);
  }
}

} // namespace iplug

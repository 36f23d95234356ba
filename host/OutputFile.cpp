#include "host/OutputFile.h"

#include "host/HostError.h"
#include "host/Interruption.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace kl::host
{

namespace
{

constexpr const char* kStandardOutput = "-";
// As the system allows when resolving a path.
constexpr int kMaxSymlinkHops = 40;
constexpr const char* kTemporarySuffix = ".partial-XXXXXX";
constexpr std::size_t kMaxNameLength = 255;

std::string failure(const std::filesystem::path& named, const std::string& reason)
{
  return "cannot write " + named.string() + ": " + reason;
}

// The path a chain of symbolic links ends at; it need not exist yet.
std::filesystem::path followLinks(const std::filesystem::path& named)
{
  std::filesystem::path path = named;
  for (int hop = 0;; ++hop)
  {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
      return path;
    if (hop == kMaxSymlinkHops)
      throw UsageError(failure(named, std::strerror(ELOOP)));
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error)
      throw UsageError(failure(named, error.message()));
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
}

std::optional<struct stat> statusOf(const std::filesystem::path& path)
{
  struct stat info{};
  if (stat(path.c_str(), &info) != 0)
    return std::nullopt;
  return info;
}

// Where the bytes go, checked: a folder, a missing folder or a destination that takes no writes
// is the user's mistake. The system follows the links to see what is there; a regular file is
// then replaced at the end of the links, and anything else is written into through the named
// path itself (which also serves links like /dev/stdout that name no file).
std::filesystem::path checkedTarget(const std::filesystem::path& named, std::optional<struct stat>& existing)
{
  existing = statusOf(named);
  if (existing)
  {
    if (S_ISDIR(existing->st_mode))
      throw UsageError(failure(named, "it is a folder"));
    if (access(named.c_str(), W_OK) != 0)
      throw UsageError(failure(named, std::strerror(errno)));
    return S_ISREG(existing->st_mode) ? followLinks(named) : named;
  }
  const std::filesystem::path target = followLinks(named);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(folder))
    throw UsageError(failure(named, "no folder " + folder.string()));
  return target;
}

// A hidden name beside the target that still fits the folder's name limit.
std::string temporaryPattern(const std::filesystem::path& target)
{
  const std::string base = target.filename().string();
  const std::string_view suffix = kTemporarySuffix;
  std::string name(1, '.');
  name.append(base, 0, std::min(base.size(), kMaxNameLength - 1 - suffix.size()));
  name.append(suffix);
  return (target.parent_path() / name).string();
}

mode_t newFileMode()
{
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool writeAll(int fd, const char* bytes, std::size_t size)
{
  std::size_t written = 0;
  while (written < size)
  {
    const ssize_t n = ::write(fd, bytes + written, size - written);
    if (n < 0 && errno == EINTR && receivedSignal() == 0)
      continue;
    if (n <= 0)
      return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the whole of one descriptor into another; false with errno set on failure or on a signal.
bool copyAll(int from, int to)
{
  if (lseek(from, 0, SEEK_SET) != 0)
    return false;
  std::array<char, 1 << 16> buffer;
  for (;;)
  {
    if (receivedSignal() != 0)
    {
      errno = EINTR;
      return false;
    }
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      return true;
    if (!writeAll(to, buffer.data(), static_cast<std::size_t>(n)))
      return false;
  }
}

} // namespace

OutputFile::OutputFile(const std::filesystem::path& named)
  : mNamed(named)
{
  std::optional<struct stat> existing;
  if (named != kStandardOutput)
    mTarget = checkedTarget(named, existing);
  const bool replaceable = named != kStandardOutput && (!existing || (S_ISREG(existing->st_mode) && existing->st_nlink == 1));
  if (!replaceable)
  {
    // Waits in an unnamed file of our own until it is whole; nothing is left if we are killed.
    mDelivery = Delivery::CopyInto;
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrolumenfold-XXXXXX").string();
    mDescriptor = mkstemp(pattern.data());
    if (mDescriptor < 0)
      throw HostError(failure(named, std::string("no room for the temporary file: ") + std::strerror(errno)));
    unlink(pattern.c_str());
    return;
  }
  std::string pattern = temporaryPattern(mTarget);
  mDescriptor = mkstemp(pattern.data());
  if (mDescriptor < 0)
    throw UsageError(failure(named, std::strerror(errno)));
  mTemporary = pattern;
  // mkstemp makes the file private; the result keeps the old file's permissions and owner, or
  // gets those of any new file.
  fchmod(mDescriptor, existing ? existing->st_mode & 07777 : newFileMode());
  if (existing && (existing->st_uid != geteuid() || existing->st_gid != getegid()))
  {
    // Only the owner's privileges allow this; without them the file becomes the writer's.
    [[maybe_unused]] const int kept = fchown(mDescriptor, existing->st_uid, existing->st_gid);
  }
}

OutputFile::~OutputFile()
{
  if (mDescriptor >= 0)
    discard();
}

void OutputFile::discard()
{
  close(mDescriptor);
  mDescriptor = -1;
  if (!mTemporary.empty())
  {
    std::error_code ignored;
    std::filesystem::remove(mTemporary, ignored);
  }
}

void OutputFile::commit()
{
  if (mDelivery == Delivery::Rename)
  {
    const bool closed = close(mDescriptor) == 0;
    const std::string reason = std::strerror(errno);
    mDescriptor = -1;
    std::error_code error;
    if (closed)
      std::filesystem::rename(mTemporary, mTarget, error);
    if (!closed || error)
    {
      std::error_code ignored;
      std::filesystem::remove(mTemporary, ignored);
      throw HostError(failure(mNamed, closed ? error.message() : reason));
    }
    return;
  }

  const bool toStandardOutput = mNamed == kStandardOutput;
  const int destination = toStandardOutput ? STDOUT_FILENO : open(mTarget.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool copied = destination >= 0 && copyAll(mDescriptor, destination);
  if (!toStandardOutput && destination >= 0)
    copied = close(destination) == 0 && copied;
  const std::string reason = toStandardOutput && errno == EPIPE ? "standard output closed" : std::strerror(errno);
  discard();
  if (!copied)
    throw HostError(failure(mNamed, reason));
}

void requireWritablePath(const std::filesystem::path& named)
{
  std::optional<struct stat> existing;
  if (named != kStandardOutput)
    checkedTarget(named, existing);
}

void OutputFile::write(const void* data, std::size_t size)
{
  if (!writeAll(mDescriptor, static_cast<const char*>(data), size))
    throw HostError(failure(mNamed, std::strerror(errno)));
}

void writeOutputFile(const std::filesystem::path& named, const void* data, std::size_t size)
{
  OutputFile file(named);
  file.write(data, size);
  file.commit();
}

} // namespace kl::host

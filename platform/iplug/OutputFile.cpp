#include "platform/iplug/OutputFile.h"

#include "platform/iplug/TemporaryFolder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace iplug
{

namespace
{

constexpr const char* kStandardOutput = "-";
// As the system allows when resolving a path.
constexpr int kMaxSymlinkHops = 40;
constexpr const char* kTemporarySuffix = ".partial-XXXXXX";
constexpr std::size_t kMaxNameLength = 255;

OutputFileError Refusal(const std::filesystem::path& named, const std::string& reason)
{
  return OutputFileError(named, reason, true);
}

// The path a chain of symbolic links ends at; it need not exist yet.
std::filesystem::path FollowLinks(const std::filesystem::path& named)
{
  std::filesystem::path path = named;
  for (int hop = 0;; ++hop)
  {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
      return path;
    if (hop == kMaxSymlinkHops)
      throw Refusal(named, std::strerror(ELOOP));
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error)
      throw Refusal(named, error.message());
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
}

// What is at the path, nothing where nothing is. A path that cannot be looked up (a folder that
// cannot be searched, a name too long) is refused.
std::optional<struct stat> StatusOf(const std::filesystem::path& path, const std::filesystem::path& named)
{
  struct stat info{};
  if (stat(path.c_str(), &info) == 0)
    return info;
  if (errno != ENOENT && errno != ENOTDIR)
    throw Refusal(named, std::strerror(errno));
  return std::nullopt;
}

// Where the bytes go, checked: a folder, a missing folder or a destination that takes no writes
// is the user's mistake. The system follows the links to see what is there; a regular file is
// then replaced at the end of the links, and anything else is written into through the named
// path itself (which also serves links like /dev/stdout that name no file).
std::filesystem::path CheckedTarget(const std::filesystem::path& named, std::optional<struct stat>& existing)
{
  existing = StatusOf(named, named);
  if (existing)
  {
    if (S_ISDIR(existing->st_mode))
      throw Refusal(named, "it is a folder");
    if (access(named.c_str(), W_OK) != 0)
      throw Refusal(named, std::strerror(errno));
    return S_ISREG(existing->st_mode) ? FollowLinks(named) : named;
  }
  const std::filesystem::path target = FollowLinks(named);
  // The end of the links may be a name its folder cannot take.
  StatusOf(target, named);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::optional<struct stat> folderStatus = StatusOf(folder, named);
  if (!folderStatus || !S_ISDIR(folderStatus->st_mode))
    throw Refusal(named, "no folder " + folder.string());
  return target;
}

bool Replaceable(const std::optional<struct stat>& existing)
{
  return !existing || (S_ISREG(existing->st_mode) && existing->st_nlink == 1);
}

// A hidden name beside the target that still fits the folder's name limit.
std::string TemporaryPattern(const std::filesystem::path& target)
{
  const std::string base = target.filename().string();
  const std::string_view suffix = kTemporarySuffix;
  std::string name(1, '.');
  name.append(base, 0, std::min(base.size(), kMaxNameLength - 1 - suffix.size()));
  name.append(suffix);
  return (target.parent_path() / name).string();
}

// A file of our own that nobody else sees and that goes when it is closed; -1 with errno set.
int UnnamedTemporary()
{
  std::string pattern = (TemporaryFolder() / "kestrolumenfold-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd >= 0)
    unlink(pattern.c_str());
  return fd;
}

mode_t NewFileMode()
{
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool Stopping(const OutputFile::StopRequest& stopRequested)
{
  return stopRequested && stopRequested();
}

bool WriteAll(int fd, const char* bytes, std::size_t size, const OutputFile::StopRequest& stopRequested)
{
  std::size_t written = 0;
  while (written < size)
  {
    const ssize_t n = ::write(fd, bytes + written, size - written);
    if (n < 0 && errno == EINTR && !Stopping(stopRequested))
      continue;
    if (n <= 0)
      return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the whole of one descriptor into another from where the latter stands; false with errno
// set on failure or when asked to stop.
bool CopyAll(int from, int to, const OutputFile::StopRequest& stopRequested)
{
  if (lseek(from, 0, SEEK_SET) != 0)
    return false;
  std::array<char, 1 << 16> buffer;
  for (;;)
  {
    if (Stopping(stopRequested))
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
    if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(n), stopRequested))
      return false;
  }
}

// Replaces a regular file's contents with another's, from its start; false with errno set.
bool OverwriteWith(int destination, int source, off_t size, const OutputFile::StopRequest& stopRequested)
{
  return lseek(destination, 0, SEEK_SET) == 0 && CopyAll(source, destination, stopRequested) && ftruncate(destination, size) == 0;
}

class ClosedOnExit
{
public:
  explicit ClosedOnExit(int fd)
    : mFd(fd)
  {
  }
  ~ClosedOnExit()
  {
    if (mFd >= 0)
      close(mFd);
  }
  ClosedOnExit(const ClosedOnExit&) = delete;
  ClosedOnExit& operator=(const ClosedOnExit&) = delete;

private:
  int mFd;
};

} // namespace

OutputFileError::OutputFileError(const std::filesystem::path& named, const std::string& reason, bool refused)
  : std::runtime_error("cannot write " + named.string() + ": " + reason)
  , mReason(reason)
  , mRefused(refused)
{
}

OutputFile::OutputFile(const std::filesystem::path& named, StopRequest stopRequested)
  : mNamed(named)
  , mStopRequested(std::move(stopRequested))
{
  std::optional<struct stat> existing;
  if (named == kStandardOutput)
    mDelivery = Delivery::CopyInto;
  else
  {
    mTarget = CheckedTarget(named, existing);
    if (existing && !S_ISREG(existing->st_mode))
      mDelivery = Delivery::CopyInto;
    else if (!Replaceable(existing))
      mDelivery = Delivery::Rewrite;
  }
  if (mDelivery != Delivery::Rename)
  {
    // Waits in an unnamed file of our own until it is whole; nothing is left if we are killed.
    RequireTemporaryFolder(named);
    mDescriptor = UnnamedTemporary();
    if (mDescriptor < 0)
      Fail(TemporaryFolderFailure(std::strerror(errno)));
    return;
  }
  std::string pattern = TemporaryPattern(mTarget);
  mDescriptor = mkstemp(pattern.data());
  if (mDescriptor < 0)
    throw Refusal(named, std::strerror(errno));
  mTemporary = pattern;
  // mkstemp makes the file private; the result keeps the old file's permissions and owner, or
  // gets those of any new file.
  fchmod(mDescriptor, existing ? existing->st_mode & 07777 : NewFileMode());
  if (existing && (existing->st_uid != geteuid() || existing->st_gid != getegid()))
  {
    // Only the owner's privileges allow this; without them the file becomes the writer's.
    [[maybe_unused]] const int kept = fchown(mDescriptor, existing->st_uid, existing->st_gid);
  }
}

OutputFile::~OutputFile()
{
  if (mDescriptor >= 0)
    Discard();
}

void OutputFile::Discard()
{
  close(mDescriptor);
  mDescriptor = -1;
  if (!mTemporary.empty())
  {
    std::error_code ignored;
    std::filesystem::remove(mTemporary, ignored);
  }
}

void OutputFile::Fail(const std::string& reason) const
{
  throw OutputFileError(mNamed, reason, false);
}

void OutputFile::Write(const void* data, std::size_t size)
{
  if (!WriteAll(mDescriptor, static_cast<const char*>(data), size, mStopRequested))
    Fail(WriteFailure(std::strerror(errno)));
}

std::string OutputFile::WriteFailure(const std::string& reason) const
{
  return mDelivery == Delivery::Rename ? reason : TemporaryFolderFailure(reason);
}

void OutputFile::Commit()
{
  switch (mDelivery)
  {
    case Delivery::Rename:
      RenameIntoPlace();
      break;
    case Delivery::Rewrite:
      RewriteInPlace();
      break;
    case Delivery::CopyInto:
      CopyIntoDestination();
      break;
  }
}

void OutputFile::RenameIntoPlace()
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
    Fail(closed ? error.message() : reason);
  }
}

void OutputFile::RewriteInPlace()
{
  const int destination = open(mTarget.c_str(), O_RDWR | O_CLOEXEC);
  if (destination < 0)
    Fail(std::strerror(errno));
  const ClosedOnExit closeDestination(destination);
  const int oldBytes = UnnamedTemporary();
  const ClosedOnExit closeOldBytes(oldBytes);
  if (oldBytes < 0 || !CopyAll(destination, oldBytes, {}))
    Fail(std::string("no room to keep its old contents while it is rewritten: ") + std::strerror(errno));
  const off_t oldSize = lseek(oldBytes, 0, SEEK_END);
  const off_t newSize = lseek(mDescriptor, 0, SEEK_END);
  if (OverwriteWith(destination, mDescriptor, newSize, mStopRequested) && fsync(destination) == 0)
  {
    Discard();
    return;
  }
  const std::string reason = std::strerror(errno);
  // Put back whatever it takes: the old bytes fit where they were.
  if (!OverwriteWith(destination, oldBytes, oldSize, {}))
    Fail(reason + "; its old contents could not be put back: " + std::strerror(errno));
  Fail(reason);
}

void OutputFile::CopyIntoDestination()
{
  const bool toStandardOutput = mNamed == kStandardOutput;
  const int destination = toStandardOutput ? STDOUT_FILENO : open(mTarget.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool copied = destination >= 0 && CopyAll(mDescriptor, destination, mStopRequested);
  if (!toStandardOutput && destination >= 0)
    copied = close(destination) == 0 && copied;
  const std::string reason = toStandardOutput && errno == EPIPE ? "standard output closed" : std::strerror(errno);
  Discard();
  if (!copied)
    Fail(reason);
}

void RequireTemporaryFolder(const std::filesystem::path& named)
{
  if (const std::optional<std::string> fault = TemporaryFolderFault())
    throw Refusal(named, *fault);
}

void RequireWritableOutput(const std::filesystem::path& named)
{
  // What is written into, or rewritten in place, waits whole in the temporary folder first.
  if (named == kStandardOutput)
  {
    RequireTemporaryFolder(named);
    return;
  }
  std::optional<struct stat> existing;
  const std::filesystem::path target = CheckedTarget(named, existing);
  if (!Replaceable(existing))
    RequireTemporaryFolder(named);
  if (existing && !S_ISREG(existing->st_mode))
    return;
  if (!Replaceable(existing))
  {
    // Rewritten in place: it is read for its old contents and written.
    const int fd = open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      throw Refusal(named, std::strerror(errno));
    close(fd);
    return;
  }
  std::string probe = TemporaryPattern(target);
  const int fd = mkstemp(probe.data());
  if (fd < 0)
    throw Refusal(named, std::strerror(errno));
  close(fd);
  unlink(probe.c_str());
}

void WriteOutputFile(const std::filesystem::path& named, const void* data, std::size_t size, OutputFile::StopRequest stopRequested)
{
  OutputFile file(named, std::move(stopRequested));
  file.Write(data, size);
  file.Commit();
}

} // namespace iplug

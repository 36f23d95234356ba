#include "platform/iplug/OutputFile.h"

#include "platform/iplug/FileDescriptor.h"
#include "platform/iplug/TemporaryFolder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <signal.h>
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
constexpr const char* kBackupSuffix = ".backup-XXXXXX";
constexpr const char* kNoPermissions = "cannot give it its permissions: ";
constexpr const char* kNoBackup = "cannot keep its old contents beside it while it is rewritten: ";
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
std::string TemporaryPattern(const std::filesystem::path& target, std::string_view suffix)
{
  const std::string base = target.filename().string();
  std::string name(1, '.');
  name.append(base, 0, std::min(base.size(), kMaxNameLength - 1 - suffix.size()));
  name.append(suffix);
  return (target.parent_path() / name).string();
}

// A new file named by the pattern, whose descriptor no program that a host starts inherits; -1
// with errno set.
int NewPrivateFile(std::string& pattern)
{
  return mkostemp(pattern.data(), O_CLOEXEC);
}

// A file of our own that nobody else sees and that goes when it is closed; -1 with errno set.
int UnnamedTemporary()
{
  std::string pattern = (TemporaryFolder() / "kestrolumenfold-XXXXXX").string();
  const int fd = NewPrivateFile(pattern);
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

// mkstemp makes a file private; ours gets the permissions and owner of the file it stands for, or
// those of any new file. false with errno set when the permissions cannot be given.
bool TakeOnPermissions(int fd, const std::optional<struct stat>& existing)
{
  if (fchmod(fd, existing ? existing->st_mode & 07777 : NewFileMode()) != 0)
    return false;
  if (existing && (existing->st_uid != geteuid() || existing->st_gid != getegid()))
  {
    // Only the owner's privileges allow this; without them the file becomes the writer's.
    [[maybe_unused]] const int kept = fchown(fd, existing->st_uid, existing->st_gid);
  }
  return true;
}

// Makes a new file's bytes, and its name where the folder can be read, survive a power cut; false
// with errno set.
bool SyncedWithItsName(int fd, const std::filesystem::path& path)
{
  if (fsync(fd) != 0)
    return false;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0)
  {
    fsync(folderFd);
    close(folderFd);
  }
  return true;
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

// Copies a file's bytes into a new file named by the pattern, synced; its descriptor, or -1 with
// errno set and nothing left.
int BackUp(int source, std::string& pattern, const OutputFile::StopRequest& stopRequested)
{
  const int backup = NewPrivateFile(pattern);
  if (backup < 0)
    return -1;
  struct stat info{};
  if (fstat(source, &info) == 0)
  {
    // So that its owner can take it back after a crash; one left private loses nothing.
    [[maybe_unused]] const bool given = TakeOnPermissions(backup, info);
  }
  if (CopyAll(source, backup, stopRequested) && SyncedWithItsName(backup, pattern))
    return backup;
  const int reason = errno;
  close(backup);
  unlink(pattern.c_str());
  errno = reason;
  return -1;
}

// Puts a file's old contents back and syncs them with every signal held on this thread, so that
// no second Ctrl-C, closed terminal or other signal delivered here cuts it short (one delivered
// to another thread is only noted; the named backup covers what is beyond that); false with errno
// set.
bool PutBack(int destination, int oldBytes, off_t size)
{
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  const bool putBack = OverwriteWith(destination, oldBytes, size, {}) && fsync(destination) == 0;
  const int reason = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = reason;
  return putBack;
}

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
  std::string pattern = TemporaryPattern(mTarget, kTemporarySuffix);
  mDescriptor = NewPrivateFile(pattern);
  if (mDescriptor < 0)
    throw Refusal(named, std::strerror(errno));
  mTemporary = pattern;
  if (!TakeOnPermissions(mDescriptor, existing))
  {
    const std::string reason = std::strerror(errno);
    Discard();
    throw Refusal(named, kNoPermissions + reason);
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
  // Synced first, or a crash soon after the rename could leave the name on a file not yet whole.
  if (fsync(mDescriptor) != 0)
  {
    const std::string reason = std::strerror(errno);
    Discard();
    Fail(reason);
  }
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
  const FileDescriptor closeDestination(destination);
  // The old bytes wait in a named file beside it, as an editor keeps a backup, until the new ones
  // are whole: not even a SIGKILL or a power cut mid-rewrite loses them.
  std::string backup = TemporaryPattern(mTarget, kBackupSuffix);
  const int oldBytes = BackUp(destination, backup, mStopRequested);
  if (oldBytes < 0)
    Fail(kNoBackup + std::string(std::strerror(errno)));
  const FileDescriptor closeOldBytes(oldBytes);
  const off_t oldSize = lseek(oldBytes, 0, SEEK_END);
  const off_t newSize = lseek(mDescriptor, 0, SEEK_END);
  if (OverwriteWith(destination, mDescriptor, newSize, mStopRequested) && fsync(destination) == 0)
  {
    unlink(backup.c_str());
    Discard();
    return;
  }
  const std::string reason = std::strerror(errno);
  // Put back whatever it takes: the old bytes fit where they were.
  if (!PutBack(destination, oldBytes, oldSize))
    Fail(reason + "; its old contents could not be put back (" + std::strerror(errno) + "): they are kept in " + backup);
  unlink(backup.c_str());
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
  const bool rewritten = !Replaceable(existing);
  if (rewritten)
  {
    // Rewritten in place: it is read for its old contents and written.
    const int fd = open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      throw Refusal(named, std::strerror(errno));
    close(fd);
  }
  // A file is made beside it: the new bytes, or a rewritten file's old ones.
  std::string probe = TemporaryPattern(target, rewritten ? kBackupSuffix : kTemporarySuffix);
  const int fd = NewPrivateFile(probe);
  if (fd < 0)
    throw Refusal(named, (rewritten ? kNoBackup : "") + std::string(std::strerror(errno)));
  // A file put in place by its name is given the permissions it stands for.
  const bool permitted = rewritten || TakeOnPermissions(fd, existing);
  const int reason = errno;
  close(fd);
  unlink(probe.c_str());
  if (!permitted)
    throw Refusal(named, kNoPermissions + std::string(std::strerror(reason)));
}

void WriteOutputFile(const std::filesystem::path& named, const void* data, std::size_t size, OutputFile::StopRequest stopRequested)
{
  OutputFile file(named, std::move(stopRequested));
  file.Write(data, size);
  file.Commit();
}

} // namespace iplug

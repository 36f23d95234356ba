#include "platform/iplug/OutputDestination.h"

#include "platform/iplug/FileContents.h"
#include "platform/iplug/TemporaryFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace iplug
{

namespace
{

// As the system allows when resolving a path.
constexpr int kMaxSymlinkHops = 40;
constexpr std::size_t kMaxNameLength = 255;

OutputFileError Refusal(const std::filesystem::path& named, const std::string& reason)
{
  return OutputFileError(named, reason, true);
}

std::filesystem::path FolderOf(const std::filesystem::path& path)
{
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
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
  const std::filesystem::path folder = FolderOf(target);
  const std::optional<struct stat> folderStatus = StatusOf(folder, named);
  if (!folderStatus || !S_ISDIR(folderStatus->st_mode))
    throw Refusal(named, "no folder " + folder.string());
  return target;
}

// Whether a file written beside the target may be renamed over it: not over a file with other
// links, which would lose them, nor, in a folder with the sticky bit (as /tmp), over another
// user's file in another user's folder, which the system refuses.
bool Replaceable(const std::filesystem::path& target, const std::optional<struct stat>& existing)
{
  if (!existing)
    return true;
  if (existing->st_nlink != 1)
    return false;
  struct stat folder{};
  if (stat(FolderOf(target).c_str(), &folder) != 0 || !(folder.st_mode & S_ISVTX))
    return true;
  const uid_t user = geteuid();
  return user == 0 || existing->st_uid == user || folder.st_uid == user;
}

} // namespace

void RequireTemporaryFolder(const std::filesystem::path& named)
{
  if (const std::optional<std::string> fault = TemporaryFolderFault())
    throw Refusal(named, *fault);
}

OutputFileError::OutputFileError(const std::filesystem::path& named, const std::string& reason, bool refused)
  : std::runtime_error("cannot write " + named.string() + ": " + reason)
  , mReason(reason)
  , mRefused(refused)
{
}

std::string HiddenNameBeside(const std::filesystem::path& target, std::string_view suffix)
{
  const std::string base = target.filename().string();
  std::string name(1, '.');
  name.append(base, 0, std::min(base.size(), kMaxNameLength - 1 - suffix.size()));
  name.append(suffix);
  return (target.parent_path() / name).string();
}

OutputDestination CheckedDestination(const std::filesystem::path& named)
{
  OutputDestination destination{named, {}, Delivery::CopyInto, std::nullopt};
  // What is written into, or rewritten in place, waits whole in the temporary folder first.
  if (named == kStandardOutput)
  {
    RequireTemporaryFolder(named);
    return destination;
  }
  destination.target = CheckedTarget(named, destination.existing);
  const std::optional<struct stat>& existing = destination.existing;
  if (existing && !S_ISREG(existing->st_mode))
  {
    RequireTemporaryFolder(named);
    return destination;
  }
  const bool rewritten = !Replaceable(destination.target, existing);
  destination.delivery = rewritten ? Delivery::Rewrite : Delivery::Rename;
  if (rewritten)
  {
    RequireTemporaryFolder(named);
    // Rewritten in place: it is read for its old contents and written.
    const int fd = open(destination.target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      throw Refusal(named, std::strerror(errno));
    close(fd);
  }
  // A file is made beside it: the new bytes, or a rewritten file's old ones.
  std::string probe = HiddenNameBeside(destination.target, rewritten ? kBackupSuffix : kTemporarySuffix);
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
  return destination;
}

} // namespace iplug

#include "platform/iplug/OutputDestination.h"

#include "platform/iplug/FileContents.h"
#include "platform/iplug/FileDescriptor.h"
#include "platform/iplug/FileIdentity.h"
#include "platform/iplug/MessageText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace iplug
{

namespace
{

constexpr std::size_t kMaxNameLength = 255;

OutputFileError Refusal(const std::filesystem::path& named, const std::string& reason)
{
  return OutputFileError(named, reason, true);
}

std::filesystem::path FollowLinks(const std::filesystem::path& named)
{
  std::error_code error;
  const std::filesystem::path end = EndOfLinks(named, error);
  if (error)
    throw Refusal(named, error.message());
  return end;
}

// What is at the path, nothing where nothing is. A path that cannot be looked up (a folder that
// cannot be searched, a name too long) is refused.
std::optional<struct stat> LookedUp(const std::filesystem::path& path, const std::filesystem::path& named)
{
  const std::optional<struct stat> status = StatusOf(path);
  if (!status && errno != ENOENT && errno != ENOTDIR)
    throw Refusal(named, std::strerror(errno));
  return status;
}

// Where the bytes go, checked: a folder, a missing folder or a destination that takes no writes
// is the user's mistake. The system follows the links to see what is there; a regular file is
// then replaced at the end of the links, and anything else is written into through the named
// path itself.
std::filesystem::path CheckedTarget(const std::filesystem::path& named, std::optional<struct stat>& existing)
{
  existing = LookedUp(named, named);
  if (existing)
  {
    if (S_ISDIR(existing->st_mode))
      throw Refusal(named, "it is a folder");
    if (S_ISSOCK(existing->st_mode))
      throw Refusal(named, "it is a socket");
    if (access(named.c_str(), W_OK) != 0)
      throw Refusal(named, std::strerror(errno));
    return S_ISREG(existing->st_mode) ? FollowLinks(named) : named;
  }
  const std::filesystem::path target = FollowLinks(named);
  // The end of the links may be a name its folder cannot take.
  LookedUp(target, named);
  const std::filesystem::path folder = FolderOf(target);
  const std::optional<struct stat> folderStatus = LookedUp(folder, named);
  if (!folderStatus)
    throw Refusal(named, "no folder " + PathForMessage(folder));
  if (!S_ISDIR(folderStatus->st_mode))
    throw Refusal(named, PathForMessage(folder) + " is not a folder");
  return target;
}

// The attributes of a file or folder that the system tells of (append-only, the root of a mount).
uint64_t AttributesOf(const std::filesystem::path& target)
{
  struct statx info{};
  if (statx(AT_FDCWD, target.c_str(), 0, STATX_BASIC_STATS, &info) != 0)
    return 0;
  return info.stx_attributes & info.stx_attributes_mask;
}

// Whether a file written beside the target may be renamed over it: not over a file with other
// links, which would lose them, nor over a file mounted on its own (a container's single-file
// volume), which the system refuses, nor, in a folder with the sticky bit (as /tmp), over another
// user's file in another user's folder, which the system refuses too.
bool Replaceable(const std::filesystem::path& target, const std::optional<struct stat>& existing, uint64_t attributes)
{
  if (!existing)
    return true;
  if (existing->st_nlink != 1 || (attributes & STATX_ATTR_MOUNT_ROOT))
    return false;
  const std::optional<struct stat> folder = StatusOf(FolderOf(target));
  if (!folder || !(folder->st_mode & S_ISVTX))
    return true;
  const uid_t user = geteuid();
  return user == 0 || existing->st_uid == user || folder->st_uid == user;
}

// A rewritten file is read for its old contents and written, and its old contents wait beside it.
void CheckRewritable(const std::filesystem::path& named, const std::filesystem::path& target)
{
  FileDescriptor file(open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0)
    throw Refusal(named, std::strerror(errno));
  std::string probe = HiddenNameBeside(target, kBackupSuffix);
  const FileDescriptor backup(NewPrivateFile(probe));
  if (backup.get() < 0)
    throw Refusal(named, kNoBackup + std::string(std::strerror(errno)));
  unlink(probe.c_str());
}

} // namespace

std::string CannotWrite(const std::filesystem::path& named, const std::string& reason)
{
  return "cannot write " + PathForMessage(named) + ": " + reason;
}

OutputFileError::OutputFileError(const std::filesystem::path& named, const std::string& reason, bool refused)
  : std::runtime_error(CannotWrite(named, reason))
  , mNamed(named)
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
  if (const std::optional<int> descriptor = OutputIdentity(named).descriptor)
  {
    if (const std::optional<std::string> unusable = DescriptorUnusable(*descriptor, Access::Write))
      throw Refusal(named, *unusable);
    return {named, {}, Delivery::CopyInto, std::nullopt, descriptor};
  }
  OutputDestination destination{named, {}, Delivery::CopyInto, std::nullopt, std::nullopt};
  destination.target = CheckedTarget(named, destination.existing);
  const std::optional<struct stat>& existing = destination.existing;
  if (existing && !S_ISREG(existing->st_mode))
    return destination;
  const uint64_t attributes = existing ? AttributesOf(destination.target) : 0;
  if (attributes & STATX_ATTR_APPEND)
    throw Refusal(named, "it is append-only, so its contents cannot be replaced");
  // It takes the files written beside the destination but would keep them for good.
  if (AttributesOf(FolderOf(destination.target)) & STATX_ATTR_APPEND)
    throw Refusal(named, "its folder is append-only, so the files written beside it could not be removed");
  destination.delivery = Replaceable(destination.target, existing, attributes) ? Delivery::Rename : Delivery::Rewrite;
  if (destination.delivery == Delivery::Rewrite)
    CheckRewritable(named, destination.target);
  return destination;
}

} // namespace iplug

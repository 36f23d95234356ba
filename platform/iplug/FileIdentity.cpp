/*
 * Resolves a path name to what it reaches, so that SameFile can tell when an input and an output
 * name one file. A name can reach a descriptor of this process (through "-" or the process's own
 * descriptor folder), an existing node, or, for a file not there yet, a place made of its folder's
 * node and its own name. Identify tries these in that order and records the place only when
 * nothing exists. DescriptorNamed and EndOfLinks follow symbolic links one step at a time, and
 * both stop at kMaxSymlinkHops and at links on a proc file system.
 */
#include "platform/iplug/FileIdentity.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace iplug
{

namespace
{

// As the system allows when resolving a path.
constexpr int kMaxSymlinkHops = 40;

std::optional<struct stat> StatusOfDescriptor(int fd)
{
  struct stat info{};
  return fstat(fd, &info) == 0 ? std::optional<struct stat>(info) : std::nullopt;
}

bool SameNode(const std::optional<struct stat>& a, const std::optional<struct stat>& b)
{
  // Device and inode together pick out one file. A failed stat on either side gives false, so two
  // missing files are never one node.
  return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

bool IsNullDevice(const struct stat& info)
{
  // Compares device numbers rather than inodes, so any character device node carrying /dev/null's
  // device number counts. If /dev/null cannot be stat'ed, nothing counts as discarding.
  const std::optional<struct stat> null = StatusOf("/dev/null");
  return S_ISCHR(info.st_mode) && null && info.st_rdev == null->st_rdev;
}

bool OnProcFileSystem(const std::filesystem::path& folder)
{
  struct statfs info{};
  return statfs(folder.c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// The number a name of the folder of descriptors holds, spelt as the system spells it.
std::optional<int> DescriptorNumber(const std::string& name)
{
  int number = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  // The round trip through to_string keeps only the plain spelling: "3" gives 3. "03", "3x", "",
  // "-1" and a value too large for int are all refused.
  if (error != std::errc() || end != name.data() + name.size() || number < 0 || std::to_string(number) != name)
    return std::nullopt;
  return number;
}

// The descriptor the path names directly in this process's folder of descriptors.
std::optional<int> InOwnDescriptorFolder(const std::filesystem::path& path)
{
  // Only the last component has to be a number. The folder is compared by node, so a path that
  // reaches the descriptor folder by another route, such as a link to it, also matches.
  const std::optional<int> number = DescriptorNumber(path.filename().string());
  if (!number)
    return std::nullopt;
  const std::optional<struct stat> folder = StatusOf(FolderOf(path));
  // A thread's own descriptor folder is a different node from /proc/self/fd, so both are accepted.
  const bool own = SameNode(folder, StatusOf("/proc/self/fd")) || SameNode(folder, StatusOf("/proc/thread-self/fd"));
  return own ? number : std::nullopt;
}

// dash is the descriptor "-" stands for. streams are the descriptors searched for one already open
// on the named node, which must also be usable for access.
FileIdentity Identify(const std::filesystem::path& named, int dash, std::initializer_list<int> streams, Access access)
{
  FileIdentity identity;
  identity.descriptor = named == kStandardStream ? std::optional<int>(dash) : DescriptorNamed(named);
  // With a descriptor, fstat describes what that descriptor holds, such as a pipe or a deleted
  // file, instead of following a proc link.
  const std::optional<struct stat> status = identity.descriptor ? StatusOfDescriptor(*identity.descriptor) : StatusOf(named);
  if (status)
  {
    identity.node = {status->st_dev, status->st_ino};
    identity.stream = S_ISCHR(status->st_mode) || S_ISFIFO(status->st_mode) || S_ISSOCK(status->st_mode);
    identity.discards = IsNullDevice(*status);
  }
  // When a plain path names the file a standard stream already has open, the identity takes that
  // descriptor. /dev/null is skipped, since many streams may share it.
  if (!identity.descriptor && status && !identity.discards)
    for (const int fd : streams)
      if (SameNode(status, StatusOfDescriptor(fd)) && !DescriptorUnusable(fd, access))
      {
        identity.descriptor = fd;
        break;
      }
  // A descriptor or an existing node is enough. The place is needed only for a file that does not
  // exist yet.
  if (identity.descriptor || status)
    return identity;
  std::error_code error;
  const std::filesystem::path end = EndOfLinks(named, error);
  // The place is recorded only when the folder exists and the link walk succeeded. Otherwise the
  // identity holds nothing, and SameFile never matches it.
  if (const std::optional<struct stat> folder = StatusOf(FolderOf(end)); folder && !error)
    identity.place = {folder->st_dev, folder->st_ino, end.filename().string()};
  return identity;
}

} // namespace

FileIdentity OutputIdentity(const std::filesystem::path& named)
{
  return Identify(named, STDOUT_FILENO, {STDOUT_FILENO, STDERR_FILENO}, Access::Write);
}

FileIdentity InputIdentity(const std::filesystem::path& named)
{
  return Identify(named, STDIN_FILENO, {STDIN_FILENO}, Access::Read);
}

bool SameFile(const FileIdentity& a, const FileIdentity& b)
{
  // A discarding identity matches nothing, not even another /dev/null.
  if (a.discards || b.discards)
    return false;
  const bool twoDescriptors = a.descriptor && b.descriptor;
  if (twoDescriptors && a.descriptor == b.descriptor)
    return true;
  // Standard input and output are two streams, even on one terminal.
  if (a.node || b.node)
    return a.node == b.node && !(twoDescriptors && a.stream);
  // Reached only when neither side exists, and an empty place on a never matches.
  return a.place && a.place == b.place;
}

std::optional<int> DescriptorNamed(const std::filesystem::path& named)
{
  std::filesystem::path path = named;
  // hop runs from 0 to 40, allowing at most 40 link steps before giving up.
  for (int hop = 0; hop <= kMaxSymlinkHops; ++hop)
  {
    if (const std::optional<int> descriptor = InOwnDescriptorFolder(path))
      return descriptor;
    struct stat link{};
    // The walk ends on a path that is not a link or cannot be lstat'ed, and on any proc link,
    // whose text may name no file.
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) || OnProcFileSystem(FolderOf(path)))
      return std::nullopt;
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error)
      return std::nullopt;
    // A relative target is resolved against the link's own folder, not the working directory.
    path = target.is_absolute() ? target : FolderOf(path) / target;
  }
  return std::nullopt;
}

std::optional<std::string> DescriptorUnusable(int descriptor, Access access)
{
  const int given = fcntl(descriptor, F_GETFD);
  // fcntl fails on a descriptor that is not open, and a set FD_CLOEXEC is treated the same way.
  if (given < 0 || (given & FD_CLOEXEC))
    return DescriptorName(descriptor) + " is closed";
  const int mode = fcntl(descriptor, F_GETFL) & O_ACCMODE;
  if (access == Access::Write && mode != O_WRONLY && mode != O_RDWR)
    return DescriptorName(descriptor) + " is open for reading only";
  if (access == Access::Read && mode != O_RDONLY && mode != O_RDWR)
    return DescriptorName(descriptor) + " is open for writing only";
  return std::nullopt;
}

std::string DescriptorName(int descriptor)
{
  switch (descriptor)
  {
    case STDIN_FILENO: return "standard input";
    case STDOUT_FILENO: return "standard output";
    case STDERR_FILENO: return "standard error";
    default: return "descriptor " + std::to_string(descriptor);
  }
}

std::filesystem::path EndOfLinks(const std::filesystem::path& named, std::error_code& error)
{
  std::filesystem::path path = named;
  for (int hop = 0;; ++hop)
  {
    // A missing end is the usual case for a new output, so any error from the test is cleared and
    // the path returned as it is.
    if (!std::filesystem::is_symlink(path, error) || OnProcFileSystem(FolderOf(path)))
    {
      error.clear();
      return path;
    }
    // Unlike DescriptorNamed, running out of hops is reported, as too_many_symbolic_link_levels.
    if (hop == kMaxSymlinkHops)
    {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return path;
    }
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error)
      return path;
    path = link.is_absolute() ? link : FolderOf(path) / link;
  }
}

std::optional<struct stat> StatusOf(const std::filesystem::path& path)
{
  struct stat info{};
  return stat(path.c_str(), &info) == 0 ? std::optional<struct stat>(info) : std::nullopt;
}

std::filesystem::path FolderOf(const std::filesystem::path& path)
{
  // A bare name such as "out.txt" has no parent path, so "." makes both stat and path joining use
  // the working directory.
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

} // namespace iplug

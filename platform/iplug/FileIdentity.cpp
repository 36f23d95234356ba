#include "platform/iplug/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

namespace iplug
{

namespace
{

// As the system allows when resolving a path.
constexpr int kMaxSymlinkHops = 40;

std::optional<struct stat> StatusOf(const std::filesystem::path& path)
{
  struct stat info{};
  return stat(path.c_str(), &info) == 0 ? std::optional<struct stat>(info) : std::nullopt;
}

std::optional<struct stat> StatusOf(int fd)
{
  struct stat info{};
  return fstat(fd, &info) == 0 ? std::optional<struct stat>(info) : std::nullopt;
}

bool SameNode(const std::optional<struct stat>& a, const std::optional<struct stat>& b)
{
  return a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
}

bool IsNullDevice(const struct stat& info)
{
  const std::optional<struct stat> null = StatusOf("/dev/null");
  return S_ISCHR(info.st_mode) && null && info.st_rdev == null->st_rdev;
}

FileIdentity Identify(const std::filesystem::path& named, int streamDescriptor, FileIdentity::Stream stream)
{
  FileIdentity identity;
  const std::optional<struct stat> streamStatus = StatusOf(streamDescriptor);
  const std::optional<struct stat> status = named == kStandardStream ? streamStatus : StatusOf(named);
  if (status)
  {
    identity.node = {status->st_dev, status->st_ino};
    identity.discards = IsNullDevice(*status);
  }
  if (named == kStandardStream || (SameNode(status, streamStatus) && !identity.discards))
  {
    identity.stream = stream;
    return identity;
  }
  std::error_code error;
  const std::filesystem::path end = EndOfLinks(named, error);
  identity.location = std::filesystem::weakly_canonical(std::filesystem::absolute(error ? named : end, error), error);
  return identity;
}

} // namespace

FileIdentity OutputIdentity(const std::filesystem::path& named)
{
  return Identify(named, STDOUT_FILENO, FileIdentity::Stream::StandardOutput);
}

FileIdentity InputIdentity(const std::filesystem::path& named)
{
  return Identify(named, STDIN_FILENO, FileIdentity::Stream::StandardInput);
}

bool SameFile(const FileIdentity& a, const FileIdentity& b)
{
  if (a.discards || b.discards)
    return false;
  // Standard input and output are two streams, even on one terminal.
  if (a.stream != FileIdentity::Stream::None && b.stream != FileIdentity::Stream::None)
    return a.stream == b.stream;
  if (a.node || b.node)
    return a.node == b.node;
  return !a.location.empty() && a.location == b.location;
}

bool IsStandardOutput(const std::filesystem::path& named)
{
  return OutputIdentity(named).stream == FileIdentity::Stream::StandardOutput;
}

std::filesystem::path EndOfLinks(const std::filesystem::path& named, std::error_code& error)
{
  std::filesystem::path path = named;
  for (int hop = 0;; ++hop)
  {
    if (!std::filesystem::is_symlink(path, error))
    {
      error.clear();
      return path;
    }
    if (hop == kMaxSymlinkHops)
    {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return path;
    }
    const std::filesystem::path link = std::filesystem::read_symlink(path, error);
    if (error)
      return path;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
}

} // namespace iplug

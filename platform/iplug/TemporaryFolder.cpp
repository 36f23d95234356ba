#include "platform/iplug/TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace iplug
{

namespace
{

std::string Named(const std::filesystem::path& folder)
{
  return "the temporary folder (TMPDIR) " + folder.string();
}

} // namespace

std::filesystem::path TemporaryFolder()
{
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

std::optional<std::string> TemporaryFolderFault()
{
  const std::filesystem::path folder = TemporaryFolder();
  struct stat info{};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return Named(folder) + " is not a folder";
  // One that takes no file (read-only, another user's) is found now rather than after the work.
  std::string probe = (folder / "kestrolumenfold-XXXXXX").string();
  const int fd = mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0)
    return TemporaryFolderFailure(std::strerror(errno));
  close(fd);
  unlink(probe.c_str());
  return std::nullopt;
}

std::string TemporaryFolderFailure(const std::string& reason)
{
  return reason + " in " + Named(TemporaryFolder());
}

} // namespace iplug

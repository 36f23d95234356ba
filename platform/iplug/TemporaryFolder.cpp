#include "platform/iplug/TemporaryFolder.h"

#include <cstdlib>
#include <sys/stat.h>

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
  if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return std::nullopt;
  return Named(folder) + " is not a folder";
}

std::string TemporaryFolderFailure(const std::string& reason)
{
  return reason + " in " + Named(TemporaryFolder());
}

} // namespace iplug

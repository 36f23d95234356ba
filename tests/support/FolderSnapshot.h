#pragma once

// What a folder holds, taken before and after a command to show that it wrote nothing.

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

namespace kl::test
{

// Everything below the folder, files with their size, time and links, a link as itself. A folder's
// own time changes with the probes that check a destination, which leave nothing.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& folder)
{
  std::map<std::string, std::string> entries;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(folder, std::filesystem::directory_options::skip_permission_denied))
  {
    struct stat info{};
    lstat(entry.path().c_str(), &info);
    entries[entry.path().string()] = S_ISDIR(info.st_mode) ? "folder"
                                                           : std::to_string(info.st_size) + " bytes at " + std::to_string(info.st_mtim.tv_sec) +
                                                               "." + std::to_string(info.st_mtim.tv_nsec) + ", " +
                                                               std::to_string(info.st_nlink) + " links";
  }
  return entries;
}

} // namespace kl::test

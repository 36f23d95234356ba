#pragma once

// A fresh folder for one test, removed with everything in it afterwards.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <string>
#include <vector>

namespace kl::test
{

class ScratchFolder
{
public:
  ScratchFolder()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "kl-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("cannot make a scratch folder");
    mPath = pattern;
  }
  // A folder that cannot be removed is left behind with a warning: a destructor that throws would
  // end the whole test program.
  ~ScratchFolder()
  {
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
    if (error)
      std::cerr << "warning: scratch folder " << mPath << " left behind: " << error.message() << "\n";
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return mPath / name; }
  std::string pathOf(const std::string& name) const { return (mPath / name).string(); }
  const std::filesystem::path& path() const { return mPath; }

  // The names in the folder, or in the sub-folder of it named, in order.
  std::vector<std::string> entries(const std::string& subFolder = {}) const
  {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mPath / subFolder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  std::filesystem::path mPath;
};

} // namespace kl::test

#pragma once

#include <filesystem>
#include <string>

namespace iplug
{

// Where files of our own wait unseen: $TMPDIR, or /tmp where it is not set.
std::filesystem::path TemporaryFolder();

// A file of our own there that nobody else sees and that goes when it is closed; -1 with errno
// set when the folder takes none.
int UnnamedTemporary();

// What a failure there said, with the folder named, so that a full temporary folder is not taken
// for a full destination: "No space left on device in the temporary folder (TMPDIR) "/x""; a
// folder that is not there or is not a folder is said so: "the temporary folder (TMPDIR) "/x" is
// not a folder".
std::string TemporaryFolderFailure(int error);

// A folder of our own there, for a file that something else writes by its path; removed with what
// it holds.
class PrivateFolder
{
public:
  // Throws std::system_error when the temporary folder takes none.
  PrivateFolder();
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& Path() const { return mPath; }

private:
  std::filesystem::path mPath;
};

} // namespace iplug

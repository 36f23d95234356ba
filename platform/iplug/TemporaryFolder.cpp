/*
 * Finds the temporary folder from TMPDIR and makes private scratch storage there. UnnamedTemporary
 * opens a file no one else can see, first with O_TMPFILE and otherwise with mkostemp followed by
 * unlink. PrivateFolder makes a folder with mkdtemp and removes it, with its contents, when it is
 * destroyed. TemporaryFolderFailure names the folder in an errno message.
 */
#include "platform/iplug/TemporaryFolder.h"

#include "platform/iplug/MessageText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace iplug
{

namespace
{

std::string Named(const std::filesystem::path& folder)
{
  return "the temporary folder (TMPDIR) " + PathForMessage(folder);
}

// A name of ours there for mkstemp and mkdtemp.
std::string Pattern()
{
  return (TemporaryFolder() / "kestrolumenfold-XXXXXX").string();
}

} // namespace

std::filesystem::path TemporaryFolder()
{
  const char* folder = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return folder && *folder ? folder : "/tmp";
}

int UnnamedTemporary()
{
  const int unnamed = open(TemporaryFolder().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0)
    return unnamed;
  // A file system without unnamed files gets a named one, unlinked at once.
  std::string pattern = Pattern();
  // mkostemp overwrites the trailing six X in place, so the pattern must be a writable copy.
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0)
    unlink(pattern.c_str());
  return fd;
}

std::string TemporaryFolderFailure(int error)
{
  if (error == ENOENT || error == ENOTDIR)
    return Named(TemporaryFolder()) + " is not a folder";
  return std::strerror(error) + std::string(" in ") + Named(TemporaryFolder());
}

PrivateFolder::PrivateFolder()
{
  std::string pattern = Pattern();
  if (!mkdtemp(pattern.data()))
    throw std::system_error(errno, std::generic_category());
  mPath = pattern;
}

PrivateFolder::~PrivateFolder()
{
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(mPath, ignored);
}

} // namespace iplug

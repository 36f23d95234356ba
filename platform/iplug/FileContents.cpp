#include "platform/iplug/FileContents.h"

#include "platform/iplug/FileDescriptor.h"
#include "platform/iplug/FileIdentity.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace iplug
{

namespace
{

bool Stopping(const StopRequest& stopRequested)
{
  return stopRequested && stopRequested();
}

mode_t NewFileMode()
{
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

} // namespace

int NewPrivateFile(std::string& pattern)
{
  return mkostemp(pattern.data(), O_CLOEXEC);
}

bool TakeOnPermissions(int fd, const std::optional<struct stat>& existing)
{
  if (fchmod(fd, existing ? existing->st_mode & 07777 : NewFileMode()) != 0)
    return false;
  if (existing && (existing->st_uid != geteuid() || existing->st_gid != getegid()))
  {
    // Only the owner's privileges allow this; without them the file becomes the writer's.
    [[maybe_unused]] const int kept = fchown(fd, existing->st_uid, existing->st_gid);
  }
  return true;
}

bool WriteAll(int fd, const char* bytes, std::size_t size, const StopRequest& stopRequested)
{
  std::size_t written = 0;
  while (written < size)
  {
    const ssize_t n = ::write(fd, bytes + written, size - written);
    if (n < 0 && errno == EINTR && !Stopping(stopRequested))
      continue;
    if (n <= 0)
      return false;
    written += static_cast<std::size_t>(n);
    // A reader that takes a little at a time would otherwise hold a stopped command.
    if (written < size && Stopping(stopRequested))
    {
      errno = EINTR;
      return false;
    }
  }
  return true;
}

bool CopyAll(int from, int to, const StopRequest& stopRequested)
{
  if (lseek(from, 0, SEEK_SET) != 0)
    return false;
  std::array<char, 1 << 16> buffer;
  for (;;)
  {
    if (Stopping(stopRequested))
    {
      errno = EINTR;
      return false;
    }
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      return true;
    if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(n), stopRequested))
      return false;
  }
}

bool OverwriteWith(int destination, int source, off_t size, const StopRequest& stopRequested)
{
  return lseek(destination, 0, SEEK_SET) == 0 && CopyAll(source, destination, stopRequested) && ftruncate(destination, size) == 0;
}

bool SyncedWithItsName(int fd, const std::filesystem::path& path)
{
  if (fsync(fd) != 0)
    return false;
  [[maybe_unused]] const bool named = SyncedFolder(FolderOf(path));
  return true;
}

bool SyncedFolder(const std::filesystem::path& folder)
{
  const FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return opened.get() >= 0 && fsync(opened.get()) == 0;
}

int BackUp(int source, std::string& pattern, const StopRequest& stopRequested)
{
  const int backup = NewPrivateFile(pattern);
  if (backup < 0)
    return -1;
  struct stat info{};
  if (fstat(source, &info) == 0)
  {
    // So that its owner can take it back after a crash; one left private loses nothing.
    [[maybe_unused]] const bool given = TakeOnPermissions(backup, info);
  }
  if (CopyAll(source, backup, stopRequested) && SyncedWithItsName(backup, pattern))
    return backup;
  const int reason = errno;
  close(backup);
  unlink(pattern.c_str());
  errno = reason;
  return -1;
}

bool LinkBeside(const std::filesystem::path& file, std::string& pattern)
{
  // mkstemp finds a free name; another program could take it before the link, hence the tries.
  constexpr int kTries = 4;
  for (int i = 0; i < kTries; ++i)
  {
    std::string name = pattern;
    const int reserved = NewPrivateFile(name);
    if (reserved < 0)
      return false;
    close(reserved);
    unlink(name.c_str());
    if (link(file.c_str(), name.c_str()) == 0)
    {
      pattern = name;
      return true;
    }
    if (errno != EEXIST)
      return false;
  }
  return false;
}

// Signals are held on this thread only: one delivered to another thread is only noted; the named
// backup covers what is beyond that.
bool PutBack(int destination, int oldBytes, off_t size)
{
  const SignalsHeld held;
  return OverwriteWith(destination, oldBytes, size, {}) && fsync(destination) == 0;
}

SignalsHeld::SignalsHeld()
{
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &mPrevious);
}

SignalsHeld::~SignalsHeld()
{
  // What the calls inside said stays for their callers.
  const int reason = errno;
  pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
  errno = reason;
}

} // namespace iplug

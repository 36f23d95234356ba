// Loaded into the program (LD_PRELOAD) by tests that steer its calls to the file system:
// - KL_PAUSE_FOLDER=DIR: after each write that starts a file with hard links over (at its offset
//   0: the new contents of an in-place rewrite, then the old ones put back), the program waits
//   while a file named "paused" stands in DIR. The test sees it, signals, and removes it.
// - KL_FAIL_FCHMOD=1: fchmod fails, as on a file system that keeps no permissions.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{

// Beyond it the program goes on, so that a test that failed leaves no program waiting.
constexpr auto kLongestPause = std::chrono::seconds(60);

template <typename Function>
Function next(const char* name)
{
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool startsAFileWithLinks(int fd)
{
  struct stat info{};
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink > 1 && lseek(fd, 0, SEEK_CUR) == 0;
}

void pause(const char* folder)
{
  const std::string marker = std::string(folder) + "/paused";
  const int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    return;
  close(fd);
  const auto end = std::chrono::steady_clock::now() + kLongestPause;
  while (access(marker.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
  static const auto realWrite = next<ssize_t (*)(int, const void*, size_t)>("write");
  const char* folder = std::getenv("KL_PAUSE_FOLDER");
  const bool pausing = folder && startsAFileWithLinks(fd);
  const ssize_t written = realWrite(fd, data, size);
  const int reason = errno;
  if (pausing && written > 0)
    pause(folder);
  errno = reason;
  return written;
}

extern "C" int fchmod(int fd, mode_t mode)
{
  static const auto realFchmod = next<int (*)(int, mode_t)>("fchmod");
  if (std::getenv("KL_FAIL_FCHMOD"))
  {
    errno = EPERM;
    return -1;
  }
  return realFchmod(fd, mode);
}

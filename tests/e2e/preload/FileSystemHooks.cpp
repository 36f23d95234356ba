// Loaded into the program (LD_PRELOAD) by tests that steer its calls to the file system:
// - KL_PAUSE_FOLDER=DIR: after each write that starts a file with hard links over (at its offset
//   0: the new contents of an in-place rewrite, then the old ones put back), the program waits
//   while a file named "paused" stands in DIR. The test sees it, signals, and removes it.
// - KL_PAUSE_SYNC_OF=PREFIX (with KL_PAUSE_FOLDER): the program waits so after syncing a file
//   whose path starts with PREFIX, instead of after those writes.
// - KL_FAIL_FCHMOD=1: fchmod fails, as on a file system that keeps no permissions.
// - KL_FAIL_DEFLATE=1: zlib's compressor cannot be set up, for want of memory as the system says
//   when it runs out.
// - KL_FAIL_RENAME_OF=PREFIX: rename() of a file whose old path (made absolute) starts with PREFIX
//   fails with EIO and renames nothing, as a disk that fails mid-commit. The C library's rename()
//   is the system call itself, never renameat(), so that one is enough.
// - KL_RENAME_TO=PREFIX=PATH: rename() of a file whose old path starts with PREFIX puts it at PATH
//   instead, as a file system that takes two names for one file (case ignored) would.
// - KL_FAIL_FOLDER_SYNC_OF=PATH: fsync() of the folder at PATH fails with EIO.
// - KL_FAIL_CLOSE_OF=PREFIX: close() of a descriptor whose path starts with PREFIX closes it, then
//   says EIO, as a network file system tells of a write-back that failed.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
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

std::string pathOf(int fd)
{
  char path[PATH_MAX];
  const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof(path));
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The path as the program meant it, from the working folder when it is relative.
std::string absolute(const char* path)
{
  if (path[0] == '/')
    return path;
  char folder[PATH_MAX];
  return getcwd(folder, sizeof(folder)) ? std::string(folder) + "/" + path : std::string(path);
}

} // namespace

extern "C" int fsync(int fd)
{
  static const auto realFsync = next<int (*)(int)>("fsync");
  const char* failingFolder = std::getenv("KL_FAIL_FOLDER_SYNC_OF");
  if (failingFolder && pathOf(fd) == failingFolder)
  {
    errno = EIO;
    return -1;
  }
  const int synced = realFsync(fd);
  const int reason = errno;
  const char* folder = std::getenv("KL_PAUSE_FOLDER");
  const char* prefix = std::getenv("KL_PAUSE_SYNC_OF");
  if (folder && prefix && pathOf(fd).starts_with(prefix))
    pause(folder);
  errno = reason;
  return synced;
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
  static const auto realWrite = next<ssize_t (*)(int, const void*, size_t)>("write");
  const char* folder = std::getenv("KL_PAUSE_FOLDER");
  const bool pausing = folder && !std::getenv("KL_PAUSE_SYNC_OF") && startsAFileWithLinks(fd);
  const ssize_t written = realWrite(fd, data, size);
  const int reason = errno;
  if (pausing && written > 0)
    pause(folder);
  errno = reason;
  return written;
}

extern "C" int rename(const char* oldPath, const char* newPath)
{
  static const auto realRename = next<int (*)(const char*, const char*)>("rename");
  const char* prefix = std::getenv("KL_FAIL_RENAME_OF");
  if (prefix && absolute(oldPath).starts_with(prefix))
  {
    errno = EIO;
    return -1;
  }
  const std::string redirect = std::getenv("KL_RENAME_TO") ? std::getenv("KL_RENAME_TO") : "";
  if (const std::size_t equals = redirect.find('='); equals != std::string::npos && absolute(oldPath).starts_with(redirect.substr(0, equals)))
    return realRename(oldPath, redirect.c_str() + equals + 1);
  return realRename(oldPath, newPath);
}

extern "C" int close(int fd)
{
  static const auto realClose = next<int (*)(int)>("close");
  const char* prefix = std::getenv("KL_FAIL_CLOSE_OF");
  const bool failing = prefix && pathOf(fd).starts_with(prefix);
  const int closed = realClose(fd);
  if (!failing || closed != 0)
    return closed;
  errno = EIO;
  return -1;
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

extern "C" int deflateInit2_(void* stream, int level, int method, int windowBits, int memLevel, int strategy, const char* version,
                             int streamSize)
{
  // zlib comes with the plug-in's module, which is opened with its own scope, out of RTLD_NEXT's
  // reach.
  static const auto realDeflateInit = reinterpret_cast<int (*)(void*, int, int, int, int, int, const char*, int)>(
    dlsym(dlopen("libz.so.1", RTLD_LAZY | RTLD_NOLOAD), "deflateInit2_"));
  constexpr int kMemoryError = -4; // zlib's Z_MEM_ERROR
  if (std::getenv("KL_FAIL_DEFLATE"))
  {
    errno = ENOMEM;
    return kMemoryError;
  }
  return realDeflateInit(stream, level, method, windowBits, memLevel, strategy, version, streamSize);
}

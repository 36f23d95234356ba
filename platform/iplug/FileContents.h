#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace iplug
{

// The files of our own that an output's bytes wait in, and the moving of bytes between open files:
// each copy asks whether to stop as it goes, and each failure returns false (or -1) with errno set.

// A new file named by the pattern (mkstemp's), whose descriptor no program that a host starts
// inherits.
int NewPrivateFile(std::string& pattern);
// mkstemp makes a file private; ours gets the permissions and owner of the file it stands for, or
// those of any new file. False when the permissions cannot be given.
bool TakeOnPermissions(int fd, const std::optional<struct stat>& existing);

// Asked while a write waits or a copy goes on: true stops it (errno EINTR).
using StopRequest = std::function<bool()>;

// A write that a signal cuts short, even after part of the bytes went, asks whether to stop.
bool WriteAll(int fd, const char* bytes, std::size_t size, const StopRequest& stopRequested);
// The whole of one file, from its start, into another from where that one stands.
bool CopyAll(int from, int to, const StopRequest& stopRequested);
// A regular file's contents replaced with another's, from its start.
bool OverwriteWith(int destination, int source, off_t size, const StopRequest& stopRequested);
// The file's bytes, and its name where the folder can be read, made to survive a power cut.
bool SyncedWithItsName(int fd, const std::filesystem::path& path);
// The names a folder holds made to survive a power cut.
bool SyncedFolder(const std::filesystem::path& folder);

// A copy of a file's bytes in a new file named by the pattern (mkstemp's), synced; its descriptor,
// or -1 with nothing left.
int BackUp(int source, std::string& pattern, const StopRequest& stopRequested);
// A second name for a file, beside it, made from the pattern (mkstemp's); false where the file
// system keeps no second names.
bool LinkBeside(const std::filesystem::path& file, std::string& pattern);
// Puts a file's old contents back and syncs them; no signal cuts it short.
bool PutBack(int destination, int oldBytes, off_t size);

// Every signal held on this thread while it lives: one that comes meanwhile waits, and is handled
// once it ends.
class SignalsHeld
{
public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
  sigset_t mPrevious;
};

} // namespace iplug

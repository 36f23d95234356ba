#pragma once

#include "platform/iplug/FileContents.h"
#include "platform/iplug/FileDescriptor.h"
#include "platform/iplug/OutputDestination.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace iplug
{

// A file written where the user means, put in place only once it is whole:
// - standard output, by any of its names, is written through its descriptor;
// - a symbolic link is followed, and its final target is what gets written;
// - a regular file (or a new one) is written under a hidden name beside it and renamed over it,
//   keeping an existing file's permissions, so a failure never leaves it damaged or half written;
// - a file with more than one hard link, one the user may write but not replace, or one mounted
//   on its own, is rewritten in place, so every link sees the new bytes; its old bytes wait in a
//   hidden file beside it (".NAME.backup-XXXXXX") until the new ones are whole, and are put back,
//   no signal stopping that, when the rewrite fails or is stopped;
// - anything else that takes writes (a device, a FIFO) gets the finished bytes written into it.
// The destination is checked when the file is made (see CheckedDestination), and what the bytes
// wait in is made then too, so a destination or a temporary folder that takes no file is refused
// before any work. Until it is committed the bytes wait in a file of our own; one destroyed
// uncommitted removes it. Every failure throws OutputFileError.
class OutputFile
{
public:
  // Asked while a write waits or a copy goes on, and once more at the commit: true stops it, and
  // the output fails.
  using StopRequest = iplug::StopRequest;

  explicit OutputFile(const std::filesystem::path& named, StopRequest stopRequested = {});
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // As the user named it.
  const std::filesystem::path& Named() const { return mDestination.named; }
  // Seekable, whatever the destination is.
  int Descriptor() const { return mDescriptor; }
  void Write(const void* data, std::size_t size);
  // CommitTogether for this one alone.
  void Commit();
  // Why a write into Descriptor() failed, given what the system said: where the bytes wait in
  // the temporary folder, that folder is named.
  std::string WriteFailure(const std::string& reason) const;

private:
  friend void CommitTogether(std::vector<OutputFile*> outputs, const std::function<void()>& lastStep);

  // Brings the new bytes as far as they go while the way back stays open: a file beside its
  // destination synced and closed, a rewrite done and synced with its backup kept, a copy into a
  // device made (which cannot be taken back). Withdraws itself when it fails.
  void Deliver();
  // Back to how the destination was: a file renamed over it taken back, the old bytes put back,
  // the files beside it removed. Empty, or what could not be put back and where it is kept.
  std::string Withdraw();
  // Withdraws, then fails saying why, and what was not put back.
  [[noreturn]] void FailWithdrawn(const std::string& reason);
  // Past the commit point, before any rename: a second name for the file a rename replaces, so
  // that the rename can be taken back.
  void KeepWayBack();
  bool HasWayBack() const;
  void PutInPlace();
  // Once every output is in place: the old bytes and the old file's second name removed.
  void Release();
  bool StopRequested() const { return mStopRequested && mStopRequested(); }
  void Discard();
  [[noreturn]] void Fail(const std::string& reason) const;

  OutputDestination mDestination;
  std::filesystem::path mTemporary; // Rename only, until it is renamed
  StopRequest mStopRequested;
  int mDescriptor = -1;
  // A rewrite's destination and old bytes, from its delivery on.
  FileDescriptor mRewritten;
  FileDescriptor mOldBytes;
  std::string mBackup;
  off_t mOldSize = 0;
  // A rename's way back: the replaced file's second name, nothing to replace, or why it has none.
  std::string mAside;
  bool mReplacesNothing = false;
  std::string mNoWayBack;
  bool mInPlace = false;
};

// Puts the outputs (null ones skipped) in place together, or none of them: each is delivered
// first (the files beside their destinations synced, then lastStep, the report of a command, then
// the rewrites, then the copies into devices, which cannot be taken back); a failure of any, or a
// stop asked for by then, withdraws them all, leaving every destination as it was but for what a
// device already took. Past that point, with signals held so that nothing comes
// between them, the renames are made, each replaced file kept under a second name until the last
// is done, so that a rename that fails takes the earlier ones back; then the backups are removed.
void CommitTogether(std::vector<OutputFile*> outputs, const std::function<void()>& lastStep = {});

// Writes the bytes as one OutputFile.
void WriteOutputFile(const std::filesystem::path& named, const void* data, std::size_t size,
                     OutputFile::StopRequest stopRequested = {});

} // namespace iplug

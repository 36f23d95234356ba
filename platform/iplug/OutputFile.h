#pragma once

#include "platform/iplug/FileContents.h"
#include "platform/iplug/FileDescriptor.h"
#include "platform/iplug/OutputDestination.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace iplug
{

// A file written where the user means, put in place only once it is whole:
// - a descriptor the program was given, by any of its names ("-", /dev/stdout, /dev/stderr,
//   /dev/fd/N, /proc/self/fd/N), is written into at its place, never replaced;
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
  // The descriptor the program was given that the bytes go into, if they go into one.
  const std::optional<int>& GivenDescriptor() const { return mDestination.descriptor; }
  // Seekable, whatever the destination is.
  int Descriptor() const { return mNewBytes.get(); }
  void Write(const void* data, std::size_t size);
  // CommitTogether for this one alone.
  std::vector<std::string> Commit();
  // Why a write into Descriptor() failed, given the system's error: where the bytes wait in the
  // temporary folder, that folder is named.
  std::string WriteFailure(int error) const;

private:
  friend std::vector<std::string> CommitTogether(std::vector<OutputFile*> outputs, const std::function<void()>& lastStep);

  // How far the output has gone towards its destination, which says what Withdraw takes back.
  enum class Stage
  {
    Writing,   // the destination is as it was; the bytes wait in a file of our own
    Delivered, // a rename's file beside its destination synced and closed, or a copy into a
               // device made, which cannot be taken back
    Rewritten, // from the moment its old bytes are kept aside, a rewrite's destination changes
    Renamed,   // the file beside the destination renamed over it
    Done,      // released or withdrawn: nothing is left to take back
  };
  // What a rename replaces, found at the commit point.
  enum class Replaced
  {
    Unknown,
    Nothing,   // the destination is not there
    KeptAside, // the replaced file has a second name beside it, its way back
    NotKept,   // no second name could be made
  };
  // A rewritten destination's old bytes, kept until every output is in place.
  struct OldBytes
  {
    FileDescriptor destination;
    FileDescriptor bytes;
    std::string backup;
    off_t size = 0;
  };
  // A renamed destination's way back.
  struct WayBack
  {
    Replaced replaced = Replaced::Unknown;
    std::string aside;
    std::string whyNotKept;
  };

  // Brings the new bytes as far as they go while the way back stays open. Withdraws itself when it
  // fails.
  void Deliver();
  void Rewrite();
  void CopyInto();
  // Back to how the destination was, as its stage says, and the files of our own removed. Empty,
  // or what could not be put back and where it is kept.
  std::string Withdraw();
  std::string PutBackOldBytes();
  std::string TakeBackRename();
  // The files beside the destination and the descriptors of our own, whatever the stage.
  void RemoveOwnFiles();
  // Withdraws, then fails saying why, and what was not put back.
  [[noreturn]] void FailWithdrawn(const std::string& reason);
  // Past the commit point, before any rename: a second name for the file a rename replaces, so
  // that the rename can be taken back.
  void KeepWayBack();
  bool HasWayBack() const;
  void PutInPlace();
  // Whether the destination, once renamed, holds this output's own file and not another's.
  bool HoldsItsOwnFile() const;
  bool IsItsOwnFile(const struct stat& file) const;
  // Once every output is in place: the old bytes and the old file's second name removed.
  void Release();
  bool StopRequested() const { return mStopRequested && mStopRequested(); }
  [[noreturn]] void Fail(const std::string& reason) const;

  OutputDestination mDestination;
  StopRequest mStopRequested;
  Stage mStage = Stage::Writing;
  // The new bytes: beside the destination for a rename, unnamed in the temporary folder otherwise.
  FileDescriptor mNewBytes;
  std::string mBeside;
  std::pair<dev_t, ino_t> mBesideNode{};
  OldBytes mOld;
  WayBack mWayBack;
};

// Puts the outputs (null ones skipped) in place together, or none of them. First each is
// delivered as far as it can be taken back: the files beside their destinations synced, then
// lastStep (the report of a command), then the rewrites, their old bytes kept, and last the copies
// into devices, which cannot be taken back; a failure of any, or a stop asked for by then,
// withdraws them all, leaving every destination as it was but for what a device already took.
// Past that point, with signals held so that nothing comes between them, the renames are made,
// each replaced file kept under a second name until the last is done, so that a rename that fails
// takes the earlier ones back, as does a destination that then holds another output's file (two
// names of one file the checks did not see: a file system that ignores case). Then the backups are
// removed and the folders of the renamed files synced. Returns what could not be made durable.
std::vector<std::string> CommitTogether(std::vector<OutputFile*> outputs, const std::function<void()>& lastStep = {});

// Writes the bytes as one OutputFile.
void WriteOutputFile(const std::filesystem::path& named, const void* data, std::size_t size,
                     OutputFile::StopRequest stopRequested = {});

} // namespace iplug

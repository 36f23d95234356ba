#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace iplug
{

// Why an output was not written. A refused destination takes no file at all (a folder, a missing
// folder, no permission, a read-only file system); anything else failed while writing.
class OutputFileError : public std::runtime_error
{
public:
  OutputFileError(const std::filesystem::path& named, const std::string& reason, bool refused);

  const std::string& Reason() const { return mReason; }
  bool Refused() const { return mRefused; }

private:
  std::string mReason;
  bool mRefused;
};

// A file written where the user means, put in place only once it is whole:
// - "-" is standard output;
// - a symbolic link is followed, and its final target is what gets written;
// - a regular file (or a new one) is written under a hidden name beside it and renamed over it,
//   keeping an existing file's permissions, so a failure never leaves it damaged or half written;
// - a file with more than one hard link is rewritten in place, so every link sees the new bytes;
//   its old bytes wait in a hidden file beside it (".NAME.backup-XXXXXX") until the new ones are
//   whole, and are put back, no signal stopping that, when the rewrite fails or is stopped;
// - anything else that takes writes (a device, a FIFO) gets the finished bytes written into it.
// Until Commit() the bytes wait in a file of our own; one destroyed without Commit() removes it.
// Every failure throws OutputFileError.
class OutputFile
{
public:
  // Asked while a write waits or a copy goes on: true stops it, and the output fails.
  using StopRequest = std::function<bool()>;

  explicit OutputFile(const std::filesystem::path& named, StopRequest stopRequested = {});
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Seekable, whatever the destination is.
  int Descriptor() const { return mDescriptor; }
  void Write(const void* data, std::size_t size);
  void Commit();
  // Why a write into Descriptor() failed, given what the system said: where the bytes wait in
  // the temporary folder, that folder is named.
  std::string WriteFailure(const std::string& reason) const;

private:
  enum class Delivery
  {
    Rename,   // a regular file, replaced whole
    Rewrite,  // a regular file with hard links, rewritten in place
    CopyInto, // a device, a FIFO or standard output, written into
  };

  void Discard();
  void RenameIntoPlace();
  void RewriteInPlace();
  void CopyIntoDestination();
  bool StopRequested() const { return mStopRequested && mStopRequested(); }
  [[noreturn]] void Fail(const std::string& reason) const;

  std::filesystem::path mNamed;
  std::filesystem::path mTarget;
  std::filesystem::path mTemporary; // Rename only
  Delivery mDelivery = Delivery::Rename;
  StopRequest mStopRequested;
  int mDescriptor = -1;
};

// The checks OutputFile makes, and that the destination takes a file now: a probe is created and
// removed beside a file that would be replaced, and an existing file written into must be open
// for writing. Throws a refused OutputFileError; leaves nothing behind.
void RequireWritableOutput(const std::filesystem::path& named);

// For an output whose bytes wait in the temporary folder: throws a refused OutputFileError naming
// the output when that is not a folder.
void RequireTemporaryFolder(const std::filesystem::path& named);

// Writes the bytes as one OutputFile.
void WriteOutputFile(const std::filesystem::path& named, const void* data, std::size_t size,
                     OutputFile::StopRequest stopRequested = {});

} // namespace iplug

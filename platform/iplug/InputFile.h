#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace iplug
{

// A file a user names for us to read (a state, a preset, settings, editor actions) is a few
// kilobytes; a larger one is refused, and never read whole.
constexpr std::size_t kMaxInputFileBytes = 4 * 1024 * 1024;

// Why a file was not read.
class InputFileError : public std::runtime_error
{
public:
  enum class Cause
  {
    Unreadable, // missing, no permission, a folder, a kind of file not taken, a failed read
    TooLarge,
    Stopped,
  };

  InputFileError(const std::filesystem::path& named, const std::string& reason, Cause cause);

  const std::string& Reason() const { return mReason; }
  Cause GetCause() const { return mCause; }

private:
  std::string mReason;
  Cause mCause;
};

enum class InputSources
{
  // Only a regular file is read; a FIFO or a device is refused at once, so nothing makes the
  // caller wait (the editor's LOAD).
  RegularFiles,
  // A FIFO, a pipe or a device is read too, up to its end or one byte past the bound, waiting as
  // long as its bytes take to come (a file piped in).
  AnyFile,
};

// Asked while a read waits: true stops it, and the read fails.
using InputStopRequest = std::function<bool()>;

// The whole file, at most kMaxInputFileBytes; a regular file that is larger is refused unread.
// Opening never waits, not even for a FIFO's writer. Every failure throws InputFileError.
std::string ReadInputFile(const std::filesystem::path& named, InputSources sources,
                          const InputStopRequest& stopRequested = {});

} // namespace iplug

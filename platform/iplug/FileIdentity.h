#pragma once

#include <filesystem>
#include <optional>
#include <system_error>
#include <sys/types.h>
#include <utility>

namespace iplug
{

inline constexpr const char* kStandardStream = "-";

// Which file a name reaches, to tell when two names are one file.
struct FileIdentity
{
  enum class Stream
  {
    None,
    StandardInput,
    StandardOutput,
  };

  Stream stream = Stream::None;
  // What is there, links followed; nothing where nothing is yet.
  std::optional<std::pair<dev_t, ino_t>> node;
  // Where a file that is not there yet will be: absolute, links followed.
  std::filesystem::path location;
  // /dev/null takes any number of outputs and gives every reader nothing.
  bool discards = false;
};

// "-" is standard output, and so is any name of the file descriptor 1 is open on (/dev/stdout,
// /dev/fd/1, the file itself), but /dev/null.
FileIdentity OutputIdentity(const std::filesystem::path& named);
// "-" is standard input, and so is any name of the file descriptor 0 is open on, but /dev/null.
FileIdentity InputIdentity(const std::filesystem::path& named);
bool SameFile(const FileIdentity& a, const FileIdentity& b);
bool IsStandardOutput(const std::filesystem::path& named);

// The path a chain of symbolic links ends at; it need not exist yet. Sets error on a loop or a
// link that cannot be read.
std::filesystem::path EndOfLinks(const std::filesystem::path& named, std::error_code& error);

} // namespace iplug

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>
#include <tuple>
#include <utility>

namespace iplug
{

inline constexpr const char* kStandardStream = "-";

// Which file a name reaches, to tell when two names are one file.
struct FileIdentity
{
  // The descriptor it is read or written through: the one the name reaches ("-", /dev/stdout,
  // /dev/fd/N, /proc/self/fd/N, a link to one of them), or, for an output, the standard stream
  // that is open on the file it names.
  std::optional<int> descriptor;
  // What is there, links followed; nothing where nothing is yet.
  std::optional<std::pair<dev_t, ino_t>> node;
  // A terminal, a pipe or a socket: two descriptors on it are two streams, not one file.
  bool stream = false;
  // Where a file that is not there yet will be: its folder's node and its own name, links
  // followed, so that a folder reached by two paths (a link, a bind mount) is one folder.
  std::optional<std::tuple<dev_t, ino_t, std::string>> place;
  // /dev/null takes any number of outputs and gives every reader nothing.
  bool discards = false;
};

// "-" is standard output; a name of a standard stream's file (but /dev/null) is that stream.
FileIdentity OutputIdentity(const std::filesystem::path& named);
// "-" is standard input.
FileIdentity InputIdentity(const std::filesystem::path& named);
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// The descriptor of this process that the name reaches through its folder of descriptors
// (/proc/self/fd), however it is spelt or linked to. Its link is never followed: it names no
// file when the file is gone, a pipe or a socket.
std::optional<int> DescriptorNamed(const std::filesystem::path& named);

enum class Access
{
  Read,
  Write,
};
// Why a descriptor cannot be used so, or nothing when it can. Only one the program was given
// counts: what it opens itself closes on exec, as does what holds the place of a standard stream
// that was closed when it started, so either is closed to the user.
std::optional<std::string> DescriptorUnusable(int descriptor, Access access);
// As messages name it: "standard output", "descriptor 3".
std::string DescriptorName(int descriptor);

// The path a chain of symbolic links ends at; it need not exist yet. A link of /proc, whose text
// may name no file ("v (deleted)", "pipe:[12]"), is where the chain ends. Sets error on a loop or
// a link that cannot be read.
std::filesystem::path EndOfLinks(const std::filesystem::path& named, std::error_code& error);

// What is at the path, links followed; nothing where nothing can be found, errno telling why.
std::optional<struct stat> StatusOf(const std::filesystem::path& path);
// The folder a path names its file in.
std::filesystem::path FolderOf(const std::filesystem::path& path);

} // namespace iplug

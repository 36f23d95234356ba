#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace iplug
{

// "cannot write NAME: REASON", the name shown as messages show file names.
std::string CannotWrite(const std::filesystem::path& named, const std::string& reason);

// Why an output was not written. A refused destination takes no file at all (a folder, a missing
// folder, no permission, a read-only file system); anything else failed while writing.
class OutputFileError : public std::runtime_error
{
public:
  OutputFileError(const std::filesystem::path& named, const std::string& reason, bool refused);

  const std::filesystem::path& Named() const { return mNamed; }
  const std::string& Reason() const { return mReason; }
  bool Refused() const { return mRefused; }

private:
  std::filesystem::path mNamed;
  std::string mReason;
  bool mRefused;
};

// How the bytes reach the destination.
enum class Delivery
{
  Rename,   // a regular file, replaced whole by one written beside it
  Rewrite,  // a regular file that must keep its inode (hard links, a folder that lets us write it
            // but not replace it, a file mounted on its own), rewritten in place
  CopyInto, // a device, a FIFO or a descriptor the program was given, written into
};

// Where an output goes, as the user named it and at the end of its links.
struct OutputDestination
{
  std::filesystem::path named;
  std::filesystem::path target;
  Delivery delivery = Delivery::Rename;
  std::optional<struct stat> existing;
  // A descriptor the program was given, written into at its place, whatever it is open on.
  std::optional<int> descriptor;
};

inline constexpr std::string_view kTemporarySuffix = ".partial-XXXXXX";
inline constexpr std::string_view kBackupSuffix = ".backup-XXXXXX";
inline constexpr std::string_view kAsideSuffix = ".old-XXXXXX";
inline constexpr const char* kNoPermissions = "cannot give it its permissions: ";
inline constexpr const char* kNoBackup = "cannot keep its old contents beside it while it is rewritten: ";

// Decides how the output is delivered and checks, before any work, that the destination takes it
// now: a descriptor it names must be open for writing, a file written into must be open for
// writing, a file rewritten in place must be open for reading and writing, with a folder that
// takes its backup (a probe made and removed there), and a folder that files are written into
// beside the destination must let them go again (not append-only). Throws a refused
// OutputFileError; leaves nothing behind.
OutputDestination CheckedDestination(const std::filesystem::path& named);

// A hidden name beside the target, a pattern for mkstemp, that still fits the folder's name limit:
// ".NAME.partial-XXXXXX".
std::string HiddenNameBeside(const std::filesystem::path& target, std::string_view suffix);

} // namespace iplug

#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace iplug
{

// Where files of our own wait unseen: $TMPDIR, or /tmp where it is not set.
std::filesystem::path TemporaryFolder();

// Why nothing can wait there, said for a user: "the temporary folder (TMPDIR) /x is not a folder",
// or, when it takes no file, "Permission denied in the temporary folder (TMPDIR) /x".
std::optional<std::string> TemporaryFolderFault();

// What a failure there said, with the folder named, so that a full temporary folder is not taken
// for a full destination: "No space left on device in the temporary folder (TMPDIR) /x".
std::string TemporaryFolderFailure(const std::string& reason);

} // namespace iplug

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kl::host
{

// A file a command reads (a state, settings, editor actions), by the one input rule of
// platform/iplug/InputFile.h: a FIFO or a stream is read too, at most 4 MB of anything. Throws
// UsageError "cannot read WHAT PATH: REASON" or "WHAT PATH is larger than 4 MB", and Interrupted
// when a signal that stops commands ends a read that waits (a FIFO that nobody feeds).
std::string readInputFile(const std::filesystem::path& path, std::string_view what);

// The path that opens a file a command reads: "-" names standard input, as it does for audio.
std::filesystem::path openedPath(const std::filesystem::path& named);

} // namespace kl::host

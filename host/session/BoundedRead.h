#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kl::host
{

// Reads at most limit + 1 bytes of a file, so that a huge file or an endless stream is never read
// whole: a result longer than limit tells the file is too large. Nothing when it cannot be read
// (a folder, no permission) or when SIGINT or SIGTERM arrives while it waits (a silent FIFO).
std::optional<std::string> readBounded(const std::filesystem::path& path, std::uintmax_t limit);

} // namespace kl::host

#pragma once

#include <cstddef>
#include <filesystem>

namespace kl::host
{

// A new, empty file under a hidden name beside the destination, with the permissions any new
// file would get. Files are written there and renamed into place, so a failure never leaves a
// partial file or damages an existing one.
struct TemporaryFile
{
  std::filesystem::path path;
  int descriptor = -1;
};

// Throws UsageError when the folder takes no new file.
TemporaryFile createTemporaryBeside(const std::filesystem::path& destination);

// Replaces the destination with the bytes, or throws HostError and leaves it as it was.
void writeFileReplacing(const std::filesystem::path& destination, const void* data, std::size_t size);

} // namespace kl::host

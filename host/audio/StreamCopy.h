#pragma once

#include "platform/iplug/FileDescriptor.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace kl::host
{

// Called now and then while a stream is copied, with the bytes copied so far.
using CopyProgress = std::function<void(int64_t bytes)>;

// Copies what the descriptor delivers up to its end into a temporary file in TMPDIR that has no
// name (it goes when closed) and returns that file. Several
// containers cannot be read from a stream: they seek, or they trust the length they announce.
// named is the stream as the user named it. Throws UsageError when the stream cannot be read or
// TMPDIR takes no file, HostError when the copy cannot be written (a full disk), Interrupted on a
// stopping signal.
iplug::FileDescriptor copyToTemporaryFile(int stream, const std::filesystem::path& named, const CopyProgress& progress);

} // namespace kl::host

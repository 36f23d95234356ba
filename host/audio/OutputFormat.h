#pragma once

#include "host/audio/AudioFile.h"

#include <filesystem>

namespace kl::host
{

// The format a render writes. A known extension (wav, flac, aiff or aif, w64, rf64, caf, ogg)
// chooses the container, and "-" (standard output) is WAV; a name without an extension, or with
// the input's own, keeps the input's format. The input's sample encoding is kept where the
// container takes it; otherwise FLAC and the PCM containers get 24 bits and Ogg gets Vorbis.
// Throws UsageError for any other extension.
AudioFormat outputFormat(const std::filesystem::path& output, const std::filesystem::path& input, const AudioFormat& inputFormat);

} // namespace kl::host

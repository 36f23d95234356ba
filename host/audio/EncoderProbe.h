#pragma once

#include "host/audio/AudioFile.h"

namespace kl::host
{

// Whether libsndfile writes the format at its rate and channel count. sf_format_check passes
// what some encoders refuse only at their first write (Vorbis above 200000 Hz; FLAC above
// 65535 Hz but at multiples of 10 up to 655350 Hz), so a frame of silence is encoded into memory
// and the outcome looked at.
bool encoderAccepts(const AudioFormat& format);

} // namespace kl::host

#pragma once

#include <cstdint>

namespace kl::host
{

// The frames a --seconds length takes at the rate, to the nearest whole frame, for an input and
// for the test signal alike. Throws UsageError when it is less than one whole frame.
int64_t lengthInFrames(double seconds, int sampleRate);

} // namespace kl::host

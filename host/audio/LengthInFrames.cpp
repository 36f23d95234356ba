#include "host/audio/LengthInFrames.h"

#include "host/common/HostError.h"

#include <cmath>
#include <string>

namespace kl::host
{

int64_t lengthInFrames(double seconds, int sampleRate)
{
  // A decimal such as 0.0003 s has no exact binary form, so its product with the rate can fall a
  // hair short of the whole or half frame the user wrote (2.9999999999999996 at 10000 Hz). The
  // raise by a part in 10^12 is thousands of times that error and far below a frame the user means.
  const double frames = seconds * sampleRate * (1.0 + 1e-12);
  if (frames < 1.0)
    throw UsageError("--seconds is shorter than one frame at " + std::to_string(sampleRate) + " Hz");
  return static_cast<int64_t>(std::round(frames));
}

} // namespace kl::host

#pragma once

#include <algorithm>
#include <cmath>

// Far above any real signal (+2000 dBFS), yet its K-weighted square (the filters gain less than 4
// in amplitude) summed over a 400 ms block of 384 kHz stereo stays near 1e207, and so do the sums
// of blocks: a larger finite sample would overflow the loudness into what reads as silence.
inline constexpr double kLoudestMeasuredSample = 1e100;

// What a loudness measurement is fed of a sample: at most the bound, and silence for a NaN or an
// infinity, which would otherwise stay in its weighting filters for good.
inline double MeasuredSample(double x)
{
  return std::isfinite(x) ? std::clamp(x, -kLoudestMeasuredSample, kLoudestMeasuredSample) : 0.0;
}

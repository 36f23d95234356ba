#pragma once

#include <span>

namespace iplug
{

inline constexpr int kHalfBandMaxSections = 9;

// Allpass coefficients, ascending, of an elliptic half-band lowpass built as two polyphase allpass
// branches: H(z) = (A0(z^2) + z^-1 A1(z^2)) / 2, where A0 takes coefficients 0, 2, 4, ... and A1
// takes 1, 3, 5, ..., each section being (a + z^-2) / (1 + a z^-2). The filter has order
// 2 × sections + 1; transition is the width of the band between passband and stopband edges as a
// fraction of the sample rate, the edges lying symmetrically around a quarter of it.
void DesignHalfBand(double transition, std::span<double> coefficients);

} // namespace iplug

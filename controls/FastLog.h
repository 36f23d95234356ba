#pragma once

#include <cmath>

// Single-precision base-10 logarithm and power that every frequency <-> pixel mapping of the
// plots and the analyzer shares, so their columns agree to the last bit. The logarithm is a
// cubic in the mantissa; its error (about 1e-4 decades) shows as 10 Hz drawing at 9.998 Hz.
inline float FastLog10(float x)
{
  int exponent = 0;
  const float mantissa = std::frexp(std::fabs(x), &exponent);
  const float poly = ((mantissa * 1.2314958572387695f - 4.11852502822876f) * mantissa + 6.021970272064209f) * mantissa;
  return (static_cast<float>(exponent) + poly - 3.1339645385742188f) * 0.3010300099849701f;
}

inline float FastPow10(float y)
{
  return std::exp(y * 2.3025851249694824f);
}

#pragma once

#include <cmath>

// Level conversions shared by the dynamics modules' settings and read-outs.
// The constants are 20 / ln(10) and its inverse, so exp/log stay the only calls.
inline double linearToDb(double gain)
{
  return 8.685889638065037 * std::log(std::abs(gain));
}

inline double dbToLinear(double db)
{
  return std::exp(db * 0.1151292546497);
}

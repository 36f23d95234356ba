#pragma once

#include <cmath>

// Level conversions shared by the modules' settings, their read-outs and the meters.
// The constants are ln(10) / 20 and its inverse, so exp/log stay the only calls.
constexpr double kDbToExponent = 0.1151292546497;
constexpr double kExponentToDb = 8.685889638065037;

inline double linearToDb(double gain)
{
  return kExponentToDb * std::log(std::abs(gain));
}

inline double dbToLinear(double db)
{
  return std::exp(db * kDbToExponent);
}

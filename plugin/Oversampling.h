#pragma once

#include <cmath>

#include "platform/iplug/OverSampler.h"

// The host rate decides how far the module chain is oversampled: the ratio of the highest
// processing rate to the host rate picks 2x, 4x or 8x, and any other ratio runs at the host rate.
struct Oversampling
{
  iplug::EFactor factor;
  int latency; // host samples reported to the host
};

constexpr double kHighestProcessingRate = 192000.0;

// A rate below 1 Hz has no ratio: it runs without oversampling.
inline int OversamplingRatio(int hostRate)
{
  return hostRate >= 1 ? static_cast<int>(std::floor(kHighestProcessingRate / hostRate)) : 0;
}

inline Oversampling OversamplingForRatio(int ratio)
{
  switch (ratio)
  {
    case 2: return {iplug::k2x, 4};
    case 4: return {iplug::k4x, 5};
    case 8: return {iplug::k8x, 5};
    default: return {iplug::kNone, 0};
  }
}

/*
 * Lets a test judge a pixel with some tolerance: colorDistance reduces two colours to their worst
 * single channel gap, and colorNear turns that gap into a gtest result that prints both colours as
 * A, R, G, B on failure.
 */
#pragma once

// Pixel probes: colours compared channel by channel, alpha included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/igraphics/IColor.h"

namespace kl::test
{

// The largest difference of the four channels.
inline int colorDistance(const iplug::igraphics::IColor& a, const iplug::igraphics::IColor& b)
{
  return std::max({std::abs(a.A - b.A), std::abs(a.R - b.R), std::abs(a.G - b.G), std::abs(a.B - b.B)});
}

inline ::testing::AssertionResult colorNear(const iplug::igraphics::IColor& actual,
                                            const iplug::igraphics::IColor& expected, int tolerance = 2)
{
  // Example: (255, 10, 20, 30) against (255, 12, 20, 29) has a distance of 2 and passes the
  // default tolerance; a gap of 3 in any channel fails.
  if (colorDistance(actual, expected) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.A << ", " << actual.R << ", " << actual.G << ", "
                                       << actual.B << ") expected (" << expected.A << ", " << expected.R << ", "
                                       << expected.G << ", " << expected.B << ")";
}

} // namespace kl::test

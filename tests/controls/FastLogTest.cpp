#include "controls/FastLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// At a power of two the mantissa is 0.5, so the cubic reduces to one number:
// FastLog10(2^k) = (k + 1 + 2.13529088... - 3.1339645) x 0.30103.
TEST(FastLogTest, PowersOfTwoFollowTheCubicAtHalfMantissa)
{
  const double cubicAtHalf = ((0.5 * 1.2314958572387695 - 4.11852502822876) * 0.5 + 6.021970272064209) * 0.5;
  for (int k : {-10, -1, 0, 1, 4, 10, 14})
  {
    const double expected = (k + 1 + cubicAtHalf - 3.1339645385742188) * 0.3010300099849701;
    EXPECT_NEAR(FastLog10(std::ldexp(1.f, k)), expected, 2e-6) << "2^" << k;
  }
}

TEST(FastLogTest, ZeroAndNegativeValuesAreDefined)
{
  EXPECT_NEAR(FastLog10(0.f), -3.1339645 * 0.30103, 1e-6);
  EXPECT_EQ(FastLog10(-1000.f), FastLog10(1000.f));
}

// The cubic is off by at most 4e-4 decades (at powers of two), about 0.1 % in frequency.
TEST(FastLogTest, StaysWithinTheApproximationErrorOfTheLibraryLogarithm)
{
  for (float x = 1.f; x < 30000.f; x *= 1.37f)
    EXPECT_NEAR(FastLog10(x), std::log10(x), 4.1e-4) << x;
}

TEST(FastLogTest, PowerInvertsTheLibraryLogarithm)
{
  for (float y : {-1.f, 0.f, 0.5f, 1.f, 3.f, 4.3424f})
    EXPECT_NEAR(FastPow10(y), std::pow(10.0, y), std::pow(10.0, y) * 1e-6) << y;
  // The axis of 10 to 22000 Hz therefore starts at 9.998 Hz.
  EXPECT_NEAR(FastPow10(FastLog10(10.f)), 9.998, 5e-4);
}

} // namespace

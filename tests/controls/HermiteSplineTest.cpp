#include "controls/HermiteSpline.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace
{

HermiteSpline make(std::initializer_list<std::pair<double, double>> knots)
{
  HermiteSpline spline;
  for (const auto& [x, y] : knots)
    spline.AddKnot(x, y);
  spline.Build();
  return spline;
}

// Three-point slopes and free ends reproduce a straight line exactly, also beyond the knots.
TEST(HermiteSplineTest, StraightLineIsReproducedEverywhere)
{
  const HermiteSpline spline = make({{0, 1}, {3, 7}, {4, 9}, {10, 21}});
  for (double x : {-2.0, 0.0, 0.5, 2.9, 3.0, 3.7, 7.0, 10.0, 15.0})
    EXPECT_NEAR(spline.Evaluate(x), 2.0 * x + 1.0, 1e-12) << x;
}

TEST(HermiteSplineTest, PassesThroughEveryKnotWithContinuousSlope)
{
  const HermiteSpline spline = make({{0, -120}, {37, -60}, {80, -45}, {81, -47}, {200, -90}});
  const double knots[][2] = {{0, -120}, {37, -60}, {80, -45}, {81, -47}, {200, -90}};
  for (const auto& knot : knots)
    EXPECT_NEAR(spline.Evaluate(knot[0]), knot[1], 1e-9);
  const double e = 1e-6;
  for (double x : {37.0, 80.0, 81.0})
  {
    const double left = (spline.Evaluate(x) - spline.Evaluate(x - e)) / e;
    const double right = (spline.Evaluate(x + e) - spline.Evaluate(x)) / e;
    EXPECT_NEAR(left, right, 1e-3) << x;
  }
}

// The interior slope is the parabola's through the three knots: y = x^2 at 0, 1, 3 has slope 2
// at 1. The end slope then follows from a zero second derivative: 0.5 (3 x 1 - 2) = 0.5.
TEST(HermiteSplineTest, SlopesComeFromTheParabolaAndFreeEnds)
{
  const HermiteSpline spline = make({{0, 0}, {1, 1}, {3, 9}});
  const double e = 1e-7;
  EXPECT_NEAR((spline.Evaluate(1 + e) - spline.Evaluate(1 - e)) / (2 * e), 2.0, 1e-5);
  EXPECT_NEAR((spline.Evaluate(e) - spline.Evaluate(0)) / e, 0.5, 1e-5);
}

TEST(HermiteSplineTest, ContinuesAsALineWithTheEndSlopeBeyondTheLastKnot)
{
  const HermiteSpline spline = make({{0, -120}, {10, -50}, {20, -40}, {30, -60}});
  const double slope = spline.Evaluate(31) - spline.Evaluate(30);
  for (double x : {35.0, 50.0, 100.0})
    EXPECT_NEAR(spline.Evaluate(x), -60 + slope * (x - 30), 1e-9) << x;
}

TEST(HermiteSplineTest, KnotsBeyondTheCapacityAreDropped)
{
  HermiteSpline spline;
  for (int i = 0; i < HermiteSpline::kMaxKnots + 5; ++i)
    spline.AddKnot(i, i);
  EXPECT_EQ(spline.NumKnots(), HermiteSpline::kMaxKnots);
}

} // namespace

/*
 * Builds and evaluates the spline held in fixed arrays. AddKnot fills x and y, and Build derives
 * the slope b and the c and d coefficients of each interval. Evaluate finds the interval by binary
 * search. Build must run after the last AddKnot, because Evaluate reads the coefficients as they
 * were last built.
 */
#include "controls/HermiteSpline.h"

#include <algorithm>

void HermiteSpline::AddKnot(double x, double y)
{
  if (mNumKnots >= kMaxKnots)
    return;
  mX[static_cast<std::size_t>(mNumKnots)] = x;
  mY[static_cast<std::size_t>(mNumKnots)] = y;
  ++mNumKnots;
}

void HermiteSpline::Build()
{
  const auto n = static_cast<std::size_t>(mNumKnots);
  if (n < 3)
    return;
  for (std::size_t i = 1; i + 1 < n; ++i)
  {
    const double hl = mX[i] - mX[i - 1];
    const double h = mX[i + 1] - mX[i];
    // Example of the three-point slope: knots (0,0), (1,1) and (3,1) give hl = 1, h = 2 and b1 =
    // 0.5 + 1/6 ≈ 0.667.
    mB[i] = -h / (hl * (hl + h)) * mY[i - 1] + (h - hl) / (hl * h) * mY[i] + hl / (h * (hl + h)) * mY[i + 1];
  }
  const double h0 = mX[1] - mX[0];
  // The end slope comes from the chord and the neighbouring slope, so that the second derivative
  // is zero at the end.
  mB[0] = 0.5 * (3.0 * (mY[1] - mY[0]) / h0 - mB[1]);
  const double hn = mX[n - 1] - mX[n - 2];
  mB[n - 1] = 0.5 * (3.0 * (mY[n - 1] - mY[n - 2]) / hn - mB[n - 2]);
  // Zero c and d at the last knot make Evaluate continue past it as a straight line.
  mC[n - 1] = 0.0;
  mD[n - 1] = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i)
  {
    const double h = mX[i + 1] - mX[i];
    mC[i] = (3.0 * (mY[i + 1] - mY[i]) / h - (2.0 * mB[i] + mB[i + 1])) / h;
    mD[i] = ((mB[i + 1] - mB[i]) / (3.0 * h) - 0.6666666666666666 * mC[i]) / h;
  }
}

double HermiteSpline::Evaluate(double x) const
{
  const auto n = static_cast<std::size_t>(mNumKnots);
  const auto first = mX.begin();
  const auto above = std::upper_bound(first, first + static_cast<std::ptrdiff_t>(n), x);
  // idx is the last knot at or below x; it is clamped to 0 when x lies before the first knot.
  const auto idx = static_cast<std::size_t>(std::max<std::ptrdiff_t>(above - first - 1, 0));
  const double h = x - mX[idx];
  // Before the first knot h is negative, and the first interval's quadratic part extends the
  // curve.
  if (x < mX[0])
    return (mC[0] * h + mB[0]) * h + mY[0];
  if (idx == n - 1)
    return (mC[n - 1] * h + mB[n - 1]) * h + mY[n - 1];
  return ((mD[idx] * h + mC[idx]) * h + mB[idx]) * h + mY[idx];
}

#pragma once

#include <array>

// C1 cubic Hermite spline with three-point slopes: the slope at an interior knot is that of the
// parabola through it and its two neighbours, and both ends have a zero second derivative.
// Nothing is solved, so a knot moves the curve only between its neighbours. Past the last knot
// the curve goes on as a straight line with the end slope.
//
// Fixed capacity: it lives inside a plot and is rebuilt for every spectrum frame.
class HermiteSpline
{
public:
  static constexpr int kMaxKnots = 32;

  void Clear() { mNumKnots = 0; }
  // Knots must come with strictly increasing x. A knot beyond the capacity is dropped.
  void AddKnot(double x, double y);
  int NumKnots() const { return mNumKnots; }

  // Computes the coefficients; needs at least three knots.
  void Build();
  double Evaluate(double x) const;

private:
  std::array<double, kMaxKnots> mX{};
  std::array<double, kMaxKnots> mY{};
  std::array<double, kMaxKnots> mB{};
  std::array<double, kMaxKnots> mC{};
  std::array<double, kMaxKnots> mD{};
  int mNumKnots = 0;
};

/*
 * Defines the rectangle every control uses for its bounds, with float edges. Every helper returns
 * a new rectangle and leaves the original unchanged. Only all four edges being zero counts as
 * empty, and that rectangle never contains or intersects anything. Splitting helpers divide width
 * or height evenly, and GetGridCell chains them for row and column layouts.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{

// A rectangle in window pixels; left and top edges belong to it, right and bottom do not.
// The all-zero rectangle is the empty one.
struct IRECT
{
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  IRECT() = default;
  IRECT(float l, float t, float r, float b)
  : L(l)
  , T(t)
  , R(r)
  , B(b)
  {
  }

  bool operator==(const IRECT& other) const = default;

  float W() const { return R - L; }
  float H() const { return B - T; }
  float MW() const { return 0.5f * (L + R); }
  float MH() const { return 0.5f * (T + B); }

  // A rectangle such as (5,5,5,5) has no area, yet it is not Empty.
  bool Empty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }
  // The right and bottom edges are excluded: for (0,0,10,10), the point x=10 is outside.
  bool Contains(float x, float y) const { return !Empty() && x >= L && x < R && y >= T && y < B; }
  bool Contains(const IRECT& r) const { return !Empty() && r.L >= L && r.R <= R && r.T >= T && r.B <= B; }
  // True when the two share some area.
  bool Intersects(const IRECT& r) const { return !Empty() && !r.Empty() && L < r.R && r.L < R && T < r.B && r.T < B; }

  // Bounding box; an empty operand yields the other one whole.
  IRECT Union(const IRECT& r) const
  {
    if (Empty())
      return r;
    if (r.Empty())
      return *this;
    return IRECT(std::min(L, r.L), std::min(T, r.T), std::max(R, r.R), std::max(B, r.B));
  }
  // The shared area, or the empty rectangle when there is none.
  IRECT Intersect(const IRECT& r) const
  {
    // Edges that only touch, where one rectangle's R equals the other's L, count as no overlap and
    // give the empty rectangle.
    if (!Intersects(r))
      return IRECT();
    return IRECT(std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B));
  }

  // Positive grows, negative shrinks.
  IRECT GetPadded(float p) const { return IRECT(L - p, T - p, R + p, B + p); }
  IRECT GetHPadded(float p) const { return IRECT(L - p, T, R + p, B); }
  IRECT GetVPadded(float p) const { return IRECT(L, T - p, R, B + p); }
  IRECT GetMidHPadded(float p) const { return IRECT(MW() - p, T, MW() + p, B); }
  IRECT GetMidVPadded(float p) const { return IRECT(L, MH() - p, R, MH() + p); }

  IRECT GetFromTop(float h) const { return IRECT(L, T, R, T + h); }
  IRECT GetFromBottom(float h) const { return IRECT(L, B - h, R, B); }
  IRECT GetReducedFromTop(float h) const { return IRECT(L, T + h, R, B); }
  IRECT GetReducedFromBottom(float h) const { return IRECT(L, T, R, B - h); }
  IRECT GetReducedFromLeft(float w) const { return IRECT(L + w, T, R, B); }
  // A w by h box tucked into the top-right corner.
  IRECT GetFromTRHC(float w, float h) const { return IRECT(R - w, T, R, T + h); }

  // The size is given directly and the centre is kept, so a w or h larger than the rectangle
  // reaches past its edges.
  IRECT GetCentredInside(float w, float h) const
  {
    return IRECT(MW() - 0.5f * w, MH() - 0.5f * h, MW() + 0.5f * w, MH() + 0.5f * h);
  }

  // Gives slice i of n equal columns; a width of 100 with n=4 and i=1 gives L+25 to L+50.
  IRECT SubRectHorizontal(int n, int i) const
  {
    const float w = W() / static_cast<float>(n);
    return IRECT(L + static_cast<float>(i) * w, T, L + static_cast<float>(i + 1) * w, B);
  }
  IRECT SubRectVertical(int n, int i) const
  {
    const float h = H() / static_cast<float>(n);
    return IRECT(L, T + static_cast<float>(i) * h, R, T + static_cast<float>(i + 1) * h);
  }
  IRECT GetGridCell(int row, int col, int nRows, int nCols) const
  {
    // Rows are cut first, then that row is split into columns; (1,2,3,4) on (0,0,300,120) gives x
    // 150 to 225 and y 40 to 80.
    return SubRectVertical(nRows, row).SubRectHorizontal(nCols, col);
  }

  // Scales the size about the midpoint; f=0.5 on (0,0,100,50) gives (25,12.5,75,37.5).
  IRECT GetScaledAboutCentre(float f) const
  {
    const float hw = 0.5f * W() * f;
    const float hh = 0.5f * H() * f;
    return IRECT(MW() - hw, MH() - hh, MW() + hw, MH() + hh);
  }
  IRECT GetTranslated(float dx, float dy) const { return IRECT(L + dx, T + dy, R + dx, B + dy); }
  IRECT GetVShifted(float dy) const { return GetTranslated(0.f, dy); }

  // Grown outward to whole pixels.
  IRECT GetPixelAligned() const { return IRECT(std::floor(L), std::floor(T), std::ceil(R), std::ceil(B)); }
};

} // namespace iplug::igraphics

/*
 * Checks ThinCurve, which reduces a curve of one point per pixel column to fewer points within a
 * tolerance. Every original point must lie within the tolerance of the polyline through the kept
 * points, and both ends must be kept exactly. Curves of zero, one or two points come back
 * unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/ColumnCurve.h"

namespace
{
constexpr float kTolerance = 0.05f;

// Builds count points at x = 100, 101, and so on, with the level function given the offset 0, 1,
// and so on rather than x.
std::vector<CurvePoint> Columns(int count, float (*level)(float))
{
  std::vector<CurvePoint> curve;
  for (int x = 0; x < count; ++x)
    curve.push_back({static_cast<float>(100 + x), level(static_cast<float>(x))});
  return curve;
}

// Height of the polyline through kept at column x.
float PolylineAt(const std::vector<CurvePoint>& kept, float x)
{
  // Interpolates linearly on the first segment whose end reaches x; past the last point, the last
  // height is returned.
  for (std::size_t i = 1; i < kept.size(); ++i)
    if (x <= kept[i].x)
    {
      const float t = (x - kept[i - 1].x) / (kept[i].x - kept[i - 1].x);
      return kept[i - 1].y + t * (kept[i].y - kept[i - 1].y);
    }
  return kept.back().y;
}

struct CurveCase
{
  const char* name;
  float (*level)(float);
  // Upper bound on the number of points kept. A bound of 640, the column count, leaves the count
  // unchecked for curves without straight stretches.
  std::size_t mostKept;
};

// Every column's point stays on the thinned polyline, which starts and ends where the curve does;
// stretches a straight line passes keep only their ends.
TEST(ThinCurve, EveryColumnStaysOnTheThinnedPolyline)
{
  // The spike keeps its two neighbours, the spike itself and the two ends, giving 5. Each of the
  // two jumps in the steps keeps the columns on both sides, which with the ends gives 6.
  const CurveCase cases[] = {
    {"flat", [](float) { return 300.f; }, 2},
    {"straight slope", [](float x) { return 100.f + 0.37f * x; }, 2},
    {"flat, a bell, flat", [](float x) { return 300.f - 80.f * std::exp(-std::pow((x - 320.f) / 25.f, 2.f)); }, 640},
    {"one column spike", [](float x) { return x == 200.f ? 50.f : 300.f; }, 5},
    {"steps", [](float x) { return x < 200.f ? 300.f : x < 400.f ? 250.f : 320.f; }, 6},
    {"saw", [](float x) { return 200.f + 3.f * std::fmod(x, 7.f); }, 640},
  };
  // Reused across cases, so ThinCurve must replace whatever kept held before.
  std::vector<CurvePoint> kept;
  for (const CurveCase& c : cases)
  {
    const std::vector<CurvePoint> curve = Columns(640, c.level);
    ThinCurve(curve, kTolerance, kept);
    ASSERT_GE(kept.size(), 2u) << c.name;
    EXPECT_LE(kept.size(), c.mostKept) << c.name;
    EXPECT_EQ(kept.front().x, curve.front().x) << c.name;
    EXPECT_EQ(kept.front().y, curve.front().y) << c.name;
    EXPECT_EQ(kept.back().x, curve.back().x) << c.name;
    EXPECT_EQ(kept.back().y, curve.back().y) << c.name;
    for (const CurvePoint& p : curve)
      ASSERT_NEAR(PolylineAt(kept, p.x), p.y, kTolerance * 1.01f) << c.name << " at column " << p.x;
  }
}

TEST(ThinCurve, ShortCurvesAreKeptWhole)
{
  // Pre-filled, so the empty input shows that kept is cleared rather than appended to.
  std::vector<CurvePoint> kept = {{1.f, 1.f}};
  ThinCurve({}, kTolerance, kept);
  EXPECT_TRUE(kept.empty());
  ThinCurve({{5.f, 7.f}}, kTolerance, kept);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].y, 7.f);
  ThinCurve({{5.f, 7.f}, {6.f, 9.f}}, kTolerance, kept);
  EXPECT_EQ(kept.size(), 2u);
}
} // namespace

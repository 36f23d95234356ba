/*
 * Thins a curve in one pass, keeping a window of slopes from the anchor that pass within tolerance
 * of every point skipped since.
 */
#include "editor/ColumnCurve.h"

#include <algorithm>
#include <limits>

void ThinCurve(const std::vector<CurvePoint>& curve, float tolerance, std::vector<CurvePoint>& kept)
{
  kept.clear();
  if (curve.empty())
    return;
  kept.push_back(curve.front());
  // The slopes from the anchor (the last kept point) that pass every point skipped since.
  constexpr float kOpen = std::numeric_limits<float>::infinity();
  std::size_t anchor = 0;
  float lowest = -kOpen;
  float highest = kOpen;
  for (std::size_t i = 1; i < curve.size(); ++i)
  {
    float dx = curve[i].x - curve[anchor].x;
    const float slope = (curve[i].y - curve[anchor].y) / dx;
    // When i leaves the window, or x fails to rise, i-1 becomes the anchor. Example with tolerance
    // 0.05: (0,0) and (1,0) leave the window at [-0.05, 0.05]; (2,1) has slope 0.5, so (1,0) is
    // kept.
    if (!(dx > 0.f) || slope < lowest || slope > highest)
    {
      if (i - 1 != anchor)
      {
        anchor = i - 1;
        kept.push_back(curve[anchor]);
      }
      lowest = -kOpen;
      highest = kOpen;
      dx = curve[i].x - curve[anchor].x;
      // When x still does not rise past the new anchor, i itself is kept and starts afresh.
      if (!(dx > 0.f))
      {
        anchor = i;
        kept.push_back(curve[anchor]);
        continue;
      }
    }
    lowest = std::max(lowest, (curve[i].y - tolerance - curve[anchor].y) / dx);
    highest = std::min(highest, (curve[i].y + tolerance - curve[anchor].y) / dx);
  }
  if (anchor != curve.size() - 1)
    kept.push_back(curve.back());
}

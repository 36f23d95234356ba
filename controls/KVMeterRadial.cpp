/*
 * Draws the same meter state as KVMeter on a pie-shaped arc, reusing its ballistics, peak hold,
 * zone levels and Fraction. MakeArc derives the centre, radius, start angle and signed sweep from
 * the rectangle on every draw. AngleAt maps a fraction of the range to an angle on that arc, and
 * every span and mark goes through these two functions, so orientation is handled in one place.
 * Draw paints the zone spans, the cover, the peak line and the scale marks, lays shading over
 * them, and draws labels last so the shading does not touch them.
 */
#include "controls/KVMeterRadial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{
constexpr float kMarkThickness = 2.f;
// Extra radius for the shading, in pixels.
constexpr float kShadingOverhang = 2.f;
// Width in pixels of the label column.
constexpr float kLabelColumn = 40.f;
} // namespace

KVMeterRadial::KVMeterRadial(const IRECT& bounds, const IVStyle& style, float min, float max, bool showScale)
: KVMeter(bounds, style, min, max, showScale, true)
{
}

KVMeterRadial::Arc KVMeterRadial::MakeArc() const
{
  const IRECT& r = mRECT;
  const float w = r.W();
  // a is the angle in degrees between the vertical and the direction from the centre to a far
  // corner. The arc therefore spans between the directions of the two far corners. Example: w 50,
  // h 100 gives a = 45° and a sweep of 90°.
  const float a = std::atan(w / (r.H() / 2.f)) * 180.f / std::numbers::pi_v<float>;
  const float sweep = 180.f - 2.f * a;
  if (mHFlipped)
    return {r.L, (r.T + r.B) / 2.f, w, a, sweep, 1.f};
  return {r.R, (r.T + r.B) / 2.f, w, -a, sweep, -1.f};
}

float KVMeterRadial::AngleAt(const Arc& arc, double fraction)
{
  // Fraction 0, the 0 dB end, lies at topAngle; fraction 1 lies a full signed sweep away.
  return arc.topAngle + arc.sign * static_cast<float>(fraction) * arc.sweep;
}

void KVMeterRadial::FillSpan(IGraphics& g, const Arc& arc, double from, double to, const IColor& color,
                             const IBlend* blend)
{
  const float a1 = AngleAt(arc, from);
  const float a2 = AngleAt(arc, to);
  // Sorted so FillArc gets ascending angles whatever the sign.
  g.FillArc(color, arc.cx, arc.cy, arc.radius, std::min(a1, a2), std::max(a1, a2), blend);
}

void KVMeterRadial::Draw(IGraphics& g)
{
  BeginDrawing();
  DrawBackground(g, mRECT);
  const Arc arc = MakeArc();

  // The whole arc starts in the foreground colour; X1 and X2 then overpaint from the 0 dB end, as
  // on the bar meter.
  FillSpan(g, arc, 0.0, 1.0, GetColor(EVColor::kFG), &mMeterBlend);
  FillSpan(g, arc, 0.0, Fraction(mMidZoneDb), GetColor(EVColor::kX1), &mMeterBlend);
  FillSpan(g, arc, 0.0, Fraction(mTopZoneDb), GetColor(EVColor::kX2), &mMeterBlend);

  const double t = StepBallistics(g.FPS());
  // As on the bar: a reversed meter covers from the shown value to the far end, a normal one from
  // 0 dB to the shown value.
  if (mReverse)
    FillSpan(g, arc, t, 1.0, CoverColor(), &mMeterBlend);
  else
    FillSpan(g, arc, 0.0, t, CoverColor(), &mMeterBlend);

  const double peakFraction = StepPeakHold(g.FPS());
  // The peak is a radial line from the centre out to the rim.
  g.DrawRadialLine(PeakColor(), arc.cx, arc.cy, AngleAt(arc, peakFraction), 0.f, arc.radius, &mMeterBlend,
                   kMarkThickness);

  if (mShowScale)
  {
    // Marks come only from mScaleMarks; with none set, nothing is drawn.
    for (double mark : mScaleMarks)
      g.DrawRadialLine(GetColor(EVColor::kFR), arc.cx, arc.cy, AngleAt(arc, Fraction(mark)), 0.f, arc.radius,
                       &mMeterBlend, kMarkThickness);
  }

  // Shading goes over the marks but under the labels.
  DrawShading(g, arc);

  if (mShowScale)
    DrawScaleLabels(g);
}

void KVMeterRadial::DrawShading(IGraphics& g, const Arc& arc)
{
  const float first = std::min(AngleAt(arc, 0.0), AngleAt(arc, 1.0));
  const float last = std::max(AngleAt(arc, 0.0), AngleAt(arc, 1.0));
  const IPattern shading = IPattern::CreateRadialGradient(
    arc.cx, arc.cy, arc.radius, {IColorStop(IColor(0, 0, 0, 0), 0.3f), IColorStop(IColor(255, 32, 32, 32), 1.f)});
  g.PathMoveTo(arc.cx, arc.cy);
  // Reaches 2 px past the radius so the arc's rim lies under the shading.
  g.PathArc(arc.cx, arc.cy, arc.radius + kShadingOverhang, first, last);
  g.PathClose();
  g.PathFill(shading, IFillOptions(), nullptr);
}

// Labels stand in a column at the arc's outer edge, placed by height rather than along the arc,
// each below its mark but never past the rectangle's bottom edge: there a page puts its next row.
void KVMeterRadial::DrawScaleLabels(IGraphics& g)
{
  const IRECT& r = mRECT;
  const IText& labelText = mStyle.labelText;
  // The column sits at the side where the arc's outer edge lies, opposite the centre.
  const float left = std::trunc(mHFlipped ? r.R - kLabelColumn : r.L);
  const float right = std::trunc(mHFlipped ? r.R : r.L + kLabelColumn);
  // The lowest label top that still fits inside the rectangle, but never above its top edge.
  const float lowest = std::max(r.T, std::trunc(r.B - labelText.mSize));
  char label[16];
  for (double mark : mScaleMarks)
  {
    // Placed by the mark's fraction of the height, then clamped to that lowest row.
    const float y = std::min(std::trunc(r.T + static_cast<float>(Fraction(mark)) * r.H()), lowest);
    std::snprintf(label, sizeof(label), "%d", static_cast<int>(mark));
    g.DrawText(labelText, label, IRECT(left, y, right, y + labelText.mSize), &mMeterBlend);
  }
}

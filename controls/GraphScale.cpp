/*
 * Scale machinery shared by the two plots: the GraphScale base stores the axis ranges and the
 * highlight lists, and asks for a redraw when a range changes. The free drawing functions take the
 * ranges, rectangles and lists as arguments instead of reading the class, so either plot can
 * combine them. Every pixel position they compute goes through TruncToInt, so a non-finite or
 * far-off position is skipped instead of being converted.
 */
#include "controls/GraphScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace iplug::igraphics;

namespace
{
// Far outside any window, yet well inside int.
constexpr double kPixelLimit = 1.0e7;
} // namespace

GraphScale::GraphScale(const IRECT& bounds, const IVStyle& style, float minX, float maxX, float minY, float maxY,
                       bool showXScale, bool showYScale, bool logScaleX)
  : IControl(bounds, kNoParameter, nullptr)
  , IVectorBase(style, false, false)
  , mMinX(minX)
  , mMaxX(maxX)
  , mMinY(minY)
  , mMaxY(maxY)
  , mShowXScale(showXScale)
  , mShowYScale(showYScale)
  , mLogScaleX(logScaleX)
{
  // Ties the vector style to this control; the empty string gives it no label text.
  AttachIControl(this, "");
}

void GraphScale::SetMinX(float v)
{
  mMinX = v;
  // SetDirty(false) asks for a redraw without running the action. The highlight functions do not
  // mark the control dirty, so their changes appear at the next redraw that something else causes.
  SetDirty(false);
}

void GraphScale::SetMaxX(float v)
{
  mMaxX = v;
  SetDirty(false);
}

void GraphScale::SetMinY(float v)
{
  mMinY = v;
  SetDirty(false);
}

void GraphScale::SetMaxY(float v)
{
  mMaxY = v;
  SetDirty(false);
}

void GraphScale::AddHighlightX(float v)
{
  AddHighlight(mHighlightX, v);
}

void GraphScale::DelHighlightX(float v)
{
  DelHighlight(mHighlightX, v);
}

void GraphScale::AddHighlightY(float v)
{
  AddHighlight(mHighlightY, v);
}

void GraphScale::DelHighlightY(float v)
{
  DelHighlight(mHighlightY, v);
}

// The negated comparison also rejects NaN, because every comparison with NaN is false. For
// example, 2.5e7 and NaN give none, and -3.9 gives -3.
std::optional<int> TruncToInt(double v)
{
  if (!(std::fabs(v) < kPixelLimit))
    return std::nullopt;
  return static_cast<int>(v);
}

void AddHighlight(std::vector<double>& list, double v)
{
  // This is a linear search with exact equality, so 1.0 and 1.0000001 are kept as two entries.
  if (std::find(list.begin(), list.end(), v) == list.end())
    list.push_back(v);
}

void DelHighlight(std::vector<double>& list, double v)
{
  std::erase(list, v);
}

void ForEachDecadeLine(double maxX, const std::function<void(double f, int m)>& line)
{
  // The isfinite test ends the loop once the decade overflows to infinity. This matters when maxX
  // is NaN or infinite, because then the return below never fires.
  for (double decade = 10.0; std::isfinite(decade); decade *= 10.0)
  {
    for (int m = 1; m <= 9; ++m)
      line(m * decade, m);
    // A whole decade is emitted before the check, so lines can pass maxX. For maxX 20000 the
    // decades 10 to 10000 are all done, ending at 90000.
    if (maxX < 9.0 * decade)
      return;
  }
}

void DrawDecadeLine(IGraphics& g, int x, double f, int m, const IRECT& rect, const IText& labelText,
                    const IColor& lineColor, const IBlend* blend)
{
  const auto fx = static_cast<float>(x);
  const float s = labelText.mSize;
  // Lines other than a decade's first stop 1.5 label heights above the bottom, which leaves the
  // label row free.
  if (m != 1)
  {
    g.DrawLine(lineColor, fx, rect.T, fx, rect.B - 1.5f * s, blend, 1.f);
    return;
  }
  g.DrawLine(lineColor, fx, rect.T, fx, rect.B, blend, 1.f);
  char digits[32];
  // The label box starts at the line and is one label size wide per digit, so 1000 at size 10 gets
  // 40 px.
  const int count = std::snprintf(digits, sizeof digits, "%.0f", f);
  g.DrawText(labelText, digits, IRECT(fx, rect.B - 2.f * s, fx + s * static_cast<float>(count), rect.B), blend);
}

void DrawLinearFrequencyGrid(IGraphics& g, const IRECT& rect, const IRECT& plot, float minX, float maxX,
                             const std::vector<double>& highlightX, const IColor& lineColor,
                             const IColor& highlightColor, const IBlend* blend)
{
  // Either value can be none: a plot edge beyond the pixel limit, or a range that is NaN or over
  // 1e7 Hz.
  const auto start = TruncToInt(plot.L);
  const auto wholeRange = TruncToInt(static_cast<double>(maxX) - static_cast<double>(minX));
  if (start)
  {
    // Example: a plot 400 px wide with a range of 0 to 100 Hz gives a step of 4, so a line every 4
    // px. A range of 0 to 1000 Hz truncates the step to 0.
    const auto step = wholeRange && *wholeRange != 0 ? TruncToInt(plot.W() / static_cast<float>(*wholeRange))
                                                     : std::nullopt;
    const int stride = step && *step > 0 ? *step : 0;
    for (int x = *start; x < plot.R; x += stride)
    {
      g.DrawLine(lineColor, static_cast<float>(x), rect.T, static_cast<float>(x), rect.B, blend, 1.f);
      // With no usable step, one line is drawn and the loop stops instead of repeating the same x.
      if (stride == 0)
        break;
    }
  }
  // The range is taken unrounded here, so highlights use the exact range and not the grid's
  // whole-Hz one.
  const double range = static_cast<double>(maxX) - static_cast<double>(minX);
  if (range == 0.0)
    return;
  for (double h : highlightX)
  {
    // Highlights are measured across the control's rectangle, not the plot, by the absolute
    // fraction. For example, h = 250 with a range of 1000 lands a quarter of the way from rect.L.
    const auto x = TruncToInt(rect.L + (rect.R - rect.L) * std::fabs(h / range));
    if (x)
      g.DrawLine(highlightColor, static_cast<float>(*x), plot.T, static_cast<float>(*x), plot.B, blend, 1.f);
  }
}

void DrawLevelHighlights(IGraphics& g, const IRECT& rect, const IRECT& plot, int range,
                         const std::vector<double>& highlightY, const IColor& color, const IBlend* blend)
{
  if (range == 0)
    return;
  for (double h : highlightY)
  {
    // The same scheme applies vertically: h = -12 with a range of 48 lands a quarter of the way
    // down from rect.T.
    const auto y = TruncToInt(rect.T + (rect.B - rect.T) * std::fabs(h / range));
    if (y)
      g.DrawLine(color, plot.L, static_cast<float>(*y), plot.R, static_cast<float>(*y), blend, 1.f);
  }
}

void DrawControlFrame(IGraphics& g, const IRECT& rect, const IVStyle& style)
{
  if (!style.drawFrame)
    return;
  const float thickness = style.frameThickness;
  // Padding inward by half the thickness keeps the stroke, which is centred on its path, inside
  // the rectangle.
  g.DrawRect(style.GetColor(EVColor::kFR), rect.GetPadded(-0.5f * thickness), nullptr, thickness);
}

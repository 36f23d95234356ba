#include <cmath>
#include <vector>

#include "platform/igraphics/IGraphicsPrivate.h"

namespace iplug::igraphics
{

namespace
{

// Opacity from 0 to 1: the colour's alpha, clamped to 0..255, times the blend weight clamped to
// 0..1, or times 1 with no blend. Example: A = 128 and weight 0.5 give 128/255 × 0.5 ≈ 0.251.
double Alpha(const IColor& color, const IBlend* blend)
{
  const double weight = blend ? std::clamp(static_cast<double>(blend->mWeight), 0.0, 1.0) : 1.0;
  return std::clamp(color.A, 0, 255) / 255.0 * weight;
}

// Clamps to 0..255 and then scales to 0..1, so 300 becomes 1.0 and -5 becomes 0.0.
double Channel(int v)
{
  return std::clamp(v, 0, 255) / 255.0;
}

cairo_line_cap_t ToCairo(ELineCap cap)
{
  switch (cap)
  {
    case ELineCap::Round: return CAIRO_LINE_CAP_ROUND;
    case ELineCap::Square: return CAIRO_LINE_CAP_SQUARE;
    // Any cap other than Round or Square is drawn butt.
    default: return CAIRO_LINE_CAP_BUTT;
  }
}

cairo_line_join_t ToCairo(ELineJoin join)
{
  switch (join)
  {
    case ELineJoin::Round: return CAIRO_LINE_JOIN_ROUND;
    case ELineJoin::Bevel: return CAIRO_LINE_JOIN_BEVEL;
    // Any join other than Round or Bevel is drawn mitred.
    default: return CAIRO_LINE_JOIN_MITER;
  }
}

// Box of the current path in user coordinates. Stroke width is not included, so it is the exact
// area for a fill but too small for a stroke.
IRECT PathExtents(cairo_t* cr)
{
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  return IRECT(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2));
}

} // namespace

cairo_t* IGraphics::Context() const
{
  // While a layer is open, drawing goes into the last layer pushed, so nested layers draw into the
  // innermost one.
  if (!mLayers.empty())
    return mLayers.back()->mContext.get();
  return mTarget ? mTarget : mImageContext.get();
}

IRECT IGraphics::DrawingArea() const
{
  // The area a clip may cover: the top layer's bounds while one is open, else the whole graphics
  // bounds.
  if (!mLayers.empty())
    return mLayers.back()->mBounds;
  return GetBounds();
}

void IGraphics::ApplyClip(const IRECT& r)
{
  cairo_t* cr = Context();
  // cairo_clip only ever narrows the clip, so the old clip is dropped first; otherwise a new clip
  // could never be wider than the last one.
  cairo_reset_clip(cr);
  // Drawing straight into an outside target is also held to the frame; a layer's own surface needs
  // no such limit.
  if (mLayers.empty() && mTarget)
    ClipToFrame(cr);
  cairo_new_path(cr);
  // An empty rectangle becomes a zero-size clip that hides everything. Skipping cairo_rectangle
  // instead would leave no clip at all.
  if (r.Empty())
    cairo_rectangle(cr, 0, 0, 0, 0);
  else
    cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
  cairo_clip(cr);
}

void IGraphics::AddInk(const IRECT& r)
{
  // Ink counts only top-level drawing, because layer content reaches the screen later through
  // DrawLayer, which records it then. Ink is cut to the current clip and never grows past it.
  if (mTracksInk && mLayers.empty() && IsFinite(r))
    mInk = mInk.Union(r.Intersect(mInkClip));
}

void IGraphics::AddStrokeInk(cairo_t* cr, float thickness, const IStrokeOptions& options)
{
  if (!mTracksInk || !mLayers.empty())
    return;
  // A first, cheap bound: the path box padded by the farthest any stroke point can reach.
  // cairo_stroke_extents is called only when this bound could add new ink.
  const IRECT path = PathExtents(cr);
  // The farthest a miter or a square cap can reach from the path: when even that stays inside
  // what the control already covers, the exact extents are not worth their cost.
  const double factor = std::max(options.mJoinOption == ELineJoin::Miter ? static_cast<double>(options.mMiterLimit) : 1.0,
                                 options.mCapOption == ELineCap::Square ? std::sqrt(2.0) : 1.0);
  // Example: thickness 4 with a miter limit of 10 pads by 2 × 10 = 20. A square cap with a
  // non-miter join pads by 2 × √2 ≈ 2.83.
  const IRECT widest = path.GetPadded(static_cast<float>(thickness / 2.0 * factor));
  if (!IsFinite(widest) || mInk.Contains(widest.Intersect(mInkClip)))
    return;
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  // This measures with the width, cap, join and miter limit already set on cr, so Stroke must set
  // them before calling here.
  cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
  AddInk(IRECT(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2)));
}

void IGraphics::SetSourcePattern(cairo_t* cr, const IPattern& pattern, const IBlend* blend) const
{
  // A pattern with no stops paints as a flat colour even when its type is Linear or Radial.
  if (pattern.mType == EPatternType::Solid || pattern.mStops.empty())
  {
    const IColor c = pattern.GetColor();
    cairo_set_source_rgba(cr, Channel(c.R), Channel(c.G), Channel(c.B), Alpha(c, blend));
    return;
  }
  cairo_pattern_t* p = nullptr;
  if (pattern.mType == EPatternType::Linear)
    p = cairo_pattern_create_linear(pattern.mX1, pattern.mY1, pattern.mX2, pattern.mY2);
  else
    p = cairo_pattern_create_radial(pattern.mX1, pattern.mY1, 0.0, pattern.mX1, pattern.mY1,
                                    std::max(pattern.mRadius, 0.f));
  for (const IColorStop& stop : pattern.mStops)
  {
    const IColor& c = stop.mColor;
    // Offsets outside 0..1 are clamped. The blend weight scales the alpha of every stop, just as
    // it does for a flat colour.
    cairo_pattern_add_color_stop_rgba(p, std::clamp(static_cast<double>(stop.mOffset), 0.0, 1.0), Channel(c.R),
                                      Channel(c.G), Channel(c.B), Alpha(c, blend));
  }
  // Past both ends the end colours carry on instead of leaving those areas unpainted.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, p);
  // cairo_set_source keeps its own reference to the pattern, so only this function's reference is
  // released here.
  cairo_pattern_destroy(p);
}

void IGraphics::Stroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                       const IBlend* blend, bool preserve)
{
  cairo_t* cr = Context();
  // A thickness that is zero, negative or not finite draws nothing. The path is still discarded
  // when preserve is off, so the next shape does not pick up its segments.
  if (!std::isfinite(thickness) || thickness <= 0.f)
  {
    if (!preserve)
      cairo_new_path(cr);
    return;
  }
  SetSourcePattern(cr, pattern, blend);
  cairo_set_line_width(cr, thickness);
  cairo_set_line_cap(cr, ToCairo(options.mCapOption));
  cairo_set_line_join(cr, ToCairo(options.mJoinOption));
  cairo_set_miter_limit(cr, options.mMiterLimit);
  // Ink is measured before stroking because cairo_stroke consumes the path it would measure.
  AddStrokeInk(cr, thickness, options);
  if (preserve)
    cairo_stroke_preserve(cr);
  else
    cairo_stroke(cr);
}

void IGraphics::Fill(const IPattern& pattern, const IFillOptions& options, const IBlend* blend)
{
  cairo_t* cr = Context();
  SetSourcePattern(cr, pattern, blend);
  cairo_set_fill_rule(cr, options.mFillRule == EFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  // The path box is taken while the path still exists; cairo_fill clears it unless mPreserve is
  // set.
  AddInk(PathExtents(cr));
  if (options.mPreserve)
    cairo_fill_preserve(cr);
  else
    cairo_fill(cr);
}

void IGraphics::PathClear()
{
  cairo_new_path(Context());
}

void IGraphics::PathMoveTo(float x, float y)
{
  if (AllFinite({x, y}))
    cairo_move_to(Context(), x, y);
}

void IGraphics::PathLineTo(float x, float y)
{
  if (!AllFinite({x, y}))
    return;
  cairo_t* cr = Context();
  // With no current point the given point starts a new subpath, so a line can open a path without
  // a move.
  if (cairo_has_current_point(cr))
    cairo_line_to(cr, x, y);
  else
    cairo_move_to(cr, x, y);
}

void IGraphics::PathClose()
{
  cairo_close_path(Context());
}

void IGraphics::PathRect(const IRECT& r)
{
  if (IsFinite(r))
    cairo_rectangle(Context(), r.L, r.T, r.W(), r.H());
}

void IGraphics::PathRoundRect(const IRECT& r, float cornerRadius)
{
  if (!IsFinite(r) || !std::isfinite(cornerRadius))
    return;
  // The radius is clamped to half the shorter side. Example: a 100×40 rectangle with radius 30
  // gets 20, so its short ends become half circles.
  const double radius = std::clamp(static_cast<double>(cornerRadius), 0.0, std::min(r.W(), r.H()) / 2.0);
  if (radius <= 0.0)
  {
    PathRect(r);
    return;
  }
  cairo_t* cr = Context();
  // π/2. The four quarter-arcs run clockwise on screen (y grows downward), starting at the
  // top-right corner. cairo joins each arc to the end of the one before with a straight line, and
  // those lines are the edges.
  constexpr double kQuarter = 1.57079632679489661923;
  // Starts a new subpath so the first arc is not joined by a line from whatever point came before.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.R - radius, r.T + radius, radius, -kQuarter, 0.0);
  cairo_arc(cr, r.R - radius, r.B - radius, radius, 0.0, kQuarter);
  cairo_arc(cr, r.L + radius, r.B - radius, radius, kQuarter, 2.0 * kQuarter);
  cairo_arc(cr, r.L + radius, r.T + radius, radius, 2.0 * kQuarter, 3.0 * kQuarter);
  cairo_close_path(cr);
}

void IGraphics::PathCircle(float cx, float cy, float r)
{
  // A zero or negative radius adds nothing. The Stroke or Fill that follows then works on an empty
  // path and paints nothing.
  if (!AllFinite({cx, cy, r}) || r <= 0.f)
    return;
  cairo_t* cr = Context();
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0.0, 2.0 * 3.14159265358979323846);
  cairo_close_path(cr);
}

void IGraphics::PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding)
{
  // Unlike PathCircle, a zero radius is allowed here; only a negative one is skipped.
  if (!AllFinite({cx, cy, r, a1, a2}) || r < 0.f)
    return;
  // CW uses cairo_arc, which moves through increasing angles; every other winding uses
  // cairo_arc_negative.
  if (winding == EWinding::CW)
    cairo_arc(Context(), cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
  else
    cairo_arc_negative(Context(), cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
}

void IGraphics::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                           const IBlend* blend)
{
  // Whether the path survives the stroke is set by options.mPreserve, not by the caller.
  Stroke(pattern, thickness, options, blend, options.mPreserve);
}

void IGraphics::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* blend)
{
  Fill(pattern, options, blend);
}

void IGraphics::PathClipRegion(const IRECT& r)
{
  // A caller may set the clip between building a path and stroking it: keep that path.
  cairo_t* cr = Context();
  // ApplyClip clears the current path, so the path is copied first and put back afterwards.
  cairo_path_t* path = cairo_copy_path(cr);
  const IRECT area = DrawingArea();
  // An empty or non-finite region means the whole drawing area. Any other region is cut to that
  // area, so a clip never reaches past the open layer or the graphics bounds.
  const IRECT clip = r.Empty() || !IsFinite(r) ? area : r.Intersect(area);
  ApplyClip(clip);
  if (mLayers.empty())
    mInkClip = clip;
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend,
                         float thickness)
{
  if (!AllFinite({x1, y1, x2, y2}))
    return;
  PathClear();
  cairo_move_to(Context(), x1, y1);
  cairo_line_to(Context(), x2, y2);
  Stroke(color, thickness, IStrokeOptions(), blend, false);
}

void IGraphics::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend, float thickness)
{
  if (!IsFinite(bounds))
    return;
  PathClear();
  PathRect(bounds);
  Stroke(color, thickness, IStrokeOptions(), blend, false);
}

void IGraphics::FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend)
{
  if (!IsFinite(bounds))
    return;
  PathClear();
  PathRect(bounds);
  Fill(color, IFillOptions(), blend);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend,
                              float thickness)
{
  PathClear();
  // No finite check is needed here: PathRoundRect skips bad input and leaves the path empty, so
  // the stroke draws nothing.
  PathRoundRect(bounds, cornerRadius);
  Stroke(color, thickness, IStrokeOptions(), blend, false);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend)
{
  PathClear();
  PathRoundRect(bounds, cornerRadius);
  Fill(color, IFillOptions(), blend);
}

namespace
{

bool HasArea(const IRECT& bounds)
{
  // A zero-width or zero-height ellipse is skipped. Scaling by zero would give cairo a matrix with
  // no inverse.
  return IsFinite(bounds) && bounds.W() > 0.f && bounds.H() > 0.f;
}

// A unit circle scaled to the bounds; the scale is undone before the path is painted, so a
// stroke keeps its own width all round.
void AppendEllipse(cairo_t* cr, const IRECT& bounds)
{
  // cairo keeps path points in device space. Restoring the transform therefore leaves the ellipse
  // already added to the path, and the later stroke is drawn with an unscaled, even width.
  cairo_save(cr);
  cairo_translate(cr, bounds.MW(), bounds.MH());
  cairo_scale(cr, bounds.W() / 2.0, bounds.H() / 2.0);
  cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * 3.14159265358979323846);
  cairo_restore(cr);
}

} // namespace

void IGraphics::DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend, float thickness)
{
  if (!HasArea(bounds))
    return;
  PathClear();
  AppendEllipse(Context(), bounds);
  Stroke(color, thickness, IStrokeOptions(), blend, false);
}

void IGraphics::FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend)
{
  if (!HasArea(bounds))
    return;
  PathClear();
  AppendEllipse(Context(), bounds);
  Fill(color, IFillOptions(), blend);
}

void IGraphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend, float thickness)
{
  PathClear();
  // An invalid radius leaves the path empty, so nothing is drawn.
  PathCircle(cx, cy, r);
  Stroke(color, thickness, IStrokeOptions(), blend, false);
}

void IGraphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend)
{
  PathClear();
  PathCircle(cx, cy, r);
  Fill(color, IFillOptions(), blend);
}

namespace
{

// The clockwise end angle for a sweep from a1; a2 below a1 wraps round. Equal angles: none.
bool ClockwiseSweep(float a1, float& a2)
{
  if (a1 == a2)
    return false;
  // Adds whole turns until the end angle is past the start. Example: a1 = 300, a2 = 30 gives a2 =
  // 390, a 90° sweep. An a2 already above a1, even by more than 360, is kept as it is.
  while (a2 < a1)
    a2 += 360.f;
  return true;
}

} // namespace

void IGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend,
                        float thickness, const IStrokeOptions& options)
{
  if (!AllFinite({cx, cy, r, a1, a2}) || r <= 0.f || !ClockwiseSweep(a1, a2))
    return;
  PathClear();
  cairo_arc(Context(), cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
  Stroke(color, thickness, options, blend, false);
}

void IGraphics::FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend)
{
  if (!AllFinite({cx, cy, r, a1, a2}) || r <= 0.f || !ClockwiseSweep(a1, a2))
    return;
  cairo_t* cr = Context();
  PathClear();
  // Starting at the centre and closing back to it turns the arc into a pie slice.
  cairo_move_to(cr, cx, cy);
  cairo_arc(cr, cx, cy, r, ToCairoAngle(a1), ToCairoAngle(a2));
  cairo_close_path(cr);
  Fill(color, IFillOptions(), blend);
}

void IGraphics::DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax,
                               const IBlend* blend, float thickness)
{
  if (!AllFinite({cx, cy, angle, rMin, rMax}))
    return;
  // Degrees, with 0 pointing straight up and angles growing clockwise: x = cx + r·sin and y = cy −
  // r·cos. Example: at 90°, sin = 1 and cos = 0, so the line points right, from cx + rMin to cx +
  // rMax.
  const double rad = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
  const auto s = static_cast<float>(std::sin(rad));
  const auto c = static_cast<float>(std::cos(rad));
  DrawLine(color, cx + rMin * s, cy - rMin * c, cx + rMax * s, cy - rMax * c, blend, thickness);
}

namespace
{

struct PlotPoint
{
  float x;
  float y;
};

// Many points to a pixel column draw the same as that column's first, lowest, highest and last
// point in their order (its first alone when they lie within a pixel); only a plot whose x never
// goes back can be thinned so.
std::vector<PlotPoint> ThinToColumns(const std::vector<PlotPoint>& points)
{
  // Any step backwards in x leaves every point as it was, because the columns below assume sorted
  // x.
  for (std::size_t i = 1; i < points.size(); ++i)
    if (points[i].x < points[i - 1].x)
      return points;
  std::vector<PlotPoint> thin;
  std::size_t start = 0;
  while (start < points.size())
  {
    const float column = std::floor(points[start].x);
    std::size_t end = start;
    std::size_t low = start;
    std::size_t high = start;
    // Since x never decreases, each pixel column is one run of consecutive points, from start up
    // to end.
    while (end < points.size() && std::floor(points[end].x) == column)
    {
      if (points[end].y < points[low].y)
        low = end;
      if (points[end].y > points[high].y)
        high = end;
      ++end;
    }
    // Flat means the column's whole y-range is under one pixel. Example: y values 10.2, 10.5 and
    // 10.9 span 0.7, so only the first point is kept.
    const bool flat = points[high].y - points[low].y < 1.f;
    const bool lastColumn = end == points.size();
    // The low and high points are put in index order, so the thinned path visits them in their
    // original sequence. Since start ≤ min ≤ max ≤ end-1, any repeated index sits next to its twin
    // and is skipped once.
    std::size_t picks[] = {start, std::min(low, high), std::max(low, high), end - 1};
    for (std::size_t k = 0; k < 4; ++k)
    {
      if (k > 0 && picks[k] == picks[k - 1])
        continue;
      // A flat final column also keeps its last point, so the plot still reaches its true end.
      if (flat && k > 0 && !(k == 3 && lastColumn))
        continue;
      thin.push_back(points[picks[k]]);
    }
    start = end;
  }
  return thin;
}

} // namespace

void IGraphics::DrawData(const IColor& color, const IRECT& bounds, float* normYPoints, int nPoints,
                         float* normXPoints, const IBlend* blend, float thickness, bool fill)
{
  if (!normYPoints || nPoints < 2 || !IsFinite(bounds))
    return;
  std::vector<PlotPoint> points;
  points.reserve(static_cast<std::size_t>(nPoints));
  for (int i = 0; i < nPoints; ++i)
  {
    // Without x values the points are spread evenly. Example: with nPoints = 5, point 2 sits at x
    // = 0.5. y is measured upward from the bottom of bounds.
    const float nx = normXPoints ? normXPoints[i] : static_cast<float>(i) / static_cast<float>(nPoints - 1);
    const float ny = normYPoints[i];
    // Non-finite points are dropped, and the line joins their neighbours straight across.
    if (AllFinite({nx, ny}))
      points.push_back({bounds.L + bounds.W() * nx, bounds.B - bounds.H() * ny});
  }
  if (points.empty())
    return;
  // Points are thinned only when there are more than two per pixel of width. Example: 250 points
  // across 100 pixels.
  if (points.size() > 2 * static_cast<std::size_t>(std::max(bounds.W(), 1.f)))
    points = ThinToColumns(points);
  cairo_t* cr = Context();
  PathClear();
  cairo_move_to(cr, points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i)
    cairo_line_to(cr, points[i].x, points[i].y);
  if (fill)
  {
    // The data line is saved before it is closed down to the bottom edge. Fill consumes the closed
    // shape, and the saved line is put back, so the stroke traces only the data and not the
    // closing edges.
    cairo_path_t* line = cairo_copy_path(cr);
    cairo_line_to(cr, points.back().x, bounds.B);
    cairo_line_to(cr, points.front().x, bounds.B);
    cairo_close_path(cr);
    Fill(color, IFillOptions(), blend);
    cairo_append_path(cr, line);
    cairo_path_destroy(line);
  }
  Stroke(color, thickness, IStrokeOptions(), blend, false);
}

} // namespace iplug::igraphics

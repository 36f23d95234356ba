/*
 * Implements a rotary vector knob on the shared drag behaviour. The value, from 0 to 1, maps
 * linearly onto the angle range. Each draw computes that angle once and passes it to the track,
 * handle and pointer steps, all centred on the widget bounds. The radii nest: the track sits half
 * an arc width inside the widget, and the handle sits inside the wider arc plus a fixed gap.
 */
#include "platform/igraphics/IVKnobControl.h"

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

namespace
{

// Space between the arcs and the handle.
constexpr float kHandleGap = 3.f;

} // namespace

IVKnobControl::IVKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                             bool valueIsEditable, bool valueInWidget, EDirection direction, double gearing,
                             float aMin, float aMax, float aAnchor)
: IVDragControlBase(bounds, paramIdx, label, style, valueIsEditable, valueInWidget, direction, gearing)
, mAngle1(aMin)
, mAngle2(aMax)
, mAnchorAngle(aAnchor)
{
}

void IVKnobControl::OnResize()
{
  UpdateValueStr();
  MakeRects(mRECT, true);
}

float IVKnobControl::GetRadius() const
{
  // Clamped at zero for very small widgets; a 60 by 80 widget with a track 6 wide gives a radius
  // of 27.
  return std::max(0.f, std::min(mWidgetBounds.W(), mWidgetBounds.H()) / 2.f - mStyle.trackArcWidth / 2.f);
}

void IVKnobControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawWidget(g);
  DrawLabel(g);
  DrawValue(g, mMouseIsOver);
}

void IVKnobControl::DrawWidget(IGraphics& g)
{
  // With the default angles of -135 and 135, a value of 0.5 gives 0 degrees, which points straight
  // up.
  const float angle = mAngle1 + static_cast<float>(GetValue()) * (mAngle2 - mAngle1);
  const float cx = mWidgetBounds.MW();
  const float cy = mWidgetBounds.MH();
  const float radius = GetRadius();
  DrawIndicatorTrack(g, angle, cx, cy, radius);
  const float arcs = std::max(mStyle.trackArcWidth, mStyle.valueArcWidth);
  // Continuing with a radius of 27 and arcs 6 wide, the handle radius is 27 - 3 - 3 = 21.
  const float handle = std::max(0.f, radius - arcs / 2.f - kHandleGap);
  DrawPressableShape(g, EVShape::Ellipse, IRECT(cx - handle, cy - handle, cx + handle, cy + handle), mMouseDown,
                     mMouseIsOver, false);
  DrawPointer(g, angle, cx, cy, handle);
}

void IVKnobControl::DrawIndicatorTrack(IGraphics& g, float angle, float cx, float cy, float radius)
{
  if (mStyle.trackArcWidth > 0.f)
    g.DrawArc(GetColor(EVColor::kX3), cx, cy, radius, mAngle1, mAngle2, &mBlend, mStyle.trackArcWidth,
              mStyle.arcStrokeOptions);
  if (mStyle.valueArcWidth > 0.f)
    g.DrawArc(GetColor(EVColor::kX1), cx, cy, radius, std::min(mAnchorAngle, angle), std::max(mAnchorAngle, angle),
              &mBlend, mStyle.valueArcWidth, mStyle.arcStrokeOptions);
}

void IVKnobControl::DrawPointer(IGraphics& g, float angle, float cx, float cy, float radius)
{
  // Converts degrees to radians; because the cosine term is subtracted from y, 0 points up and
  // positive angles turn clockwise.
  const double rad = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
  const auto s = static_cast<float>(std::sin(rad));
  const auto c = static_cast<float>(std::cos(rad));
  // pointerInner and pointerOuter are fractions of the handle radius passed in.
  const float inner = mStyle.pointerInner * radius;
  const float outer = mStyle.pointerOuter * radius;
  g.PathClear();
  g.PathMoveTo(cx + inner * s, cy - inner * c);
  g.PathLineTo(cx + outer * s, cy - outer * c);
  g.PathStroke(GetColor(EVColor::kFR), mStyle.pointerWidth, mStyle.pointerStrokeOptions, &mBlend);
}

float IVKnobControl::GetTravel() const
{
  // Travel is measured in widget pixels, not along the arc.
  return mDirection == EDirection::Vertical ? mWidgetBounds.H() : mWidgetBounds.W();
}

} // namespace iplug::igraphics

/*
 * Implements a linear vector fader on the shared drag behaviour. OnResize centres a thin track in
 * the widget, and every later position comes from that track. Unless the handle may sit inside the
 * track, the track is shortened by half the handle at each end so the handle stays within the
 * widget. The value runs bottom to top when vertical and left to right when horizontal, and both
 * the fill and the handle centre use this mapping.
 */
#include "platform/igraphics/IVSliderControl.h"

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

IVSliderControl::IVSliderControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 bool valueIsEditable, EDirection direction, double gearing, float handleSize,
                                 float trackSize, bool handleInsideTrack, float handleXOffset, float handleYOffset)
: IVDragControlBase(bounds, paramIdx, label, style, valueIsEditable, false, direction, gearing)
, mHandleSize(handleSize)
, mTrackSize(trackSize)
, mHandleInsideTrack(handleInsideTrack)
, mHandleXOffset(handleXOffset)
, mHandleYOffset(handleYOffset)
{
}

void IVSliderControl::OnResize()
{
  UpdateValueStr();
  MakeRects(mRECT, true);
  const float half = mHandleSize / 2.f;
  // A vertical widget 100 high with a handle of 8 and a track of 2 gives a track 2 wide at the
  // middle, set 4 in from the top and bottom, so 92 long.
  if (mDirection == EDirection::Vertical)
    mTrackBounds = mWidgetBounds.GetMidHPadded(mTrackSize / 2.f).GetVPadded(mHandleInsideTrack ? 0.f : -half);
  else
    mTrackBounds = mWidgetBounds.GetMidVPadded(mTrackSize / 2.f).GetHPadded(mHandleInsideTrack ? 0.f : -half);
}

IRECT IVSliderControl::HandleBounds() const
{
  const auto value = static_cast<float>(GetValue());
  float cx = mTrackBounds.MW();
  float cy = mTrackBounds.MH();
  if (mDirection == EDirection::Vertical)
    cy = mTrackBounds.B - value * mTrackBounds.H();
  else
    cx = mTrackBounds.L + value * mTrackBounds.W();
  // The offsets move only the handle, not the track or the fill.
  cx += mHandleXOffset;
  cy += mHandleYOffset;
  const float half = mHandleSize / 2.f;
  return IRECT(cx - half, cy - half, cx + half, cy + half);
}

void IVSliderControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawWidget(g);
  DrawLabel(g);
  DrawValue(g, mMouseIsOver);
}

void IVSliderControl::DrawWidget(IGraphics& g)
{
  const auto value = static_cast<float>(GetValue());
  IRECT filled = mTrackBounds;
  if (mDirection == EDirection::Vertical)
    filled.T = mTrackBounds.B - value * mTrackBounds.H();
  else
    filled.R = mTrackBounds.L + value * mTrackBounds.W();
  DrawTrack(g, filled);
  DrawHandle(g, HandleBounds());
}

void IVSliderControl::DrawTrack(IGraphics& g, const IRECT& filledArea)
{
  // The unfilled colour is painted under the fill, and the frame goes on top.
  g.FillRect(GetColor(EVColor::kSH), mTrackBounds, &mBlend);
  g.FillRect(GetColor(EVColor::kX1), filledArea, &mBlend);
  if (mStyle.drawFrame && mStyle.frameThickness > 0.f)
    g.DrawRect(GetColor(EVColor::kFR), mTrackBounds, &mBlend, mStyle.frameThickness);
}

void IVSliderControl::DrawHandle(IGraphics& g, const IRECT& bounds)
{
  DrawPressableShape(g, mShape, bounds, mMouseDown, mMouseIsOver, false);
}

float IVSliderControl::GetTravel() const
{
  // Travel follows the track, so a longer track, from a smaller handle or an inside-track handle,
  // needs a longer drag for the same change.
  return mDirection == EDirection::Vertical ? mTrackBounds.H() : mTrackBounds.W();
}

} // namespace iplug::igraphics

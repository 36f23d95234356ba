#include "platform/igraphics/IVSliderControl.h"

#include "platform/igraphics/DragGearing.h"
#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/ValueText.h"

namespace iplug::igraphics
{

IVSliderControl::IVSliderControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 bool valueIsEditable, EDirection direction, double gearing, float handleSize,
                                 float trackSize, bool handleInsideTrack, float handleXOffset, float handleYOffset)
: IControl(bounds, paramIdx)
, IVectorBase(style)
, mValueIsEditable(valueIsEditable)
, mDirection(direction)
, mGearing(gearing > 0.0 ? gearing : DEFAULT_GEARING)
, mHandleSize(handleSize)
, mTrackSize(trackSize)
, mHandleInsideTrack(handleInsideTrack)
, mHandleXOffset(handleXOffset)
, mHandleYOffset(handleYOffset)
{
  AttachIControl(this, label);
  mShape = EVShape::Ellipse;
  DisablePrompt(!valueIsEditable);
}

void IVSliderControl::OnResize()
{
  UpdateValueStr();
  MakeRects(mRECT, true);
  const float half = mHandleSize / 2.f;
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
  g.FillRect(GetColor(EVColor::kSH), mTrackBounds, &mBlend);
  g.FillRect(GetColor(EVColor::kX1), filledArea, &mBlend);
  if (mStyle.drawFrame && mStyle.frameThickness > 0.f)
    g.DrawRect(GetColor(EVColor::kFR), mTrackBounds, &mBlend, mStyle.frameThickness);
}

void IVSliderControl::DrawHandle(IGraphics& g, const IRECT& bounds)
{
  DrawPressableShape(g, mShape, bounds, mMouseDown, mMouseIsOver, false);
}

void IVSliderControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  if (mValueIsEditable && mStyle.showValue && mValueBounds.Contains(x, y))
  {
    PromptUserInput(mValueBounds, 0);
    return;
  }
  mMouseDown = true;
  SetDirty(false);
}

void IVSliderControl::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  SetDirty(false);
}

void IVSliderControl::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  if (!mMouseDown)
    return;
  const float length = mDirection == EDirection::Vertical ? mTrackBounds.H() : mTrackBounds.W();
  SetValue(GetValue() + DragDelta(mDirection, dX, dY, length, mGearing, mod));
  SetDirty(true);
}

void IVSliderControl::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  SetValue(GetValue() + WheelDelta(d, mod));
  SetDirty(true);
}

void IVSliderControl::SetDirty(bool triggerAction, int valIdx)
{
  UpdateValueStr();
  IControl::SetDirty(triggerAction, valIdx);
}

void IVSliderControl::UpdateValueStr()
{
  mValueStr.Set(ValueText(*this, 0).c_str());
}

} // namespace iplug::igraphics

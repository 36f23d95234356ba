/*
 * Implements the look shared by the controls that mix in IVectorBase. The shown controls call
 * AttachIControl in their constructors. Every setter here reaches the control through mControl
 * and, while it is null, only stores the value. MakeRects divides the control's rectangle into a
 * label strip, a value strip and the widget, and the draw helpers paint into those rectangles.
 * SplashClickActionFunc records a press point and starts an animation, which DrawSplash renders as
 * a growing circle.
 */
#include "platform/igraphics/IVectorBase.h"

#include <algorithm>

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

IVectorBase::IVectorBase(const IVStyle& style, bool labelInWidget, bool valueInWidget)
: mStyle(style)
, mLabelInWidget(labelInWidget)
, mValueInWidget(valueInWidget)
{
}

void IVectorBase::AttachIControl(IControl* control, const char* label)
{
  mControl = control;
  mLabelStr.Set(label ? label : "");
}

void IVectorBase::SetStyle(const IVStyle& style)
{
  mStyle = style;
  if (mControl)
  {
    // A new style can change text sizes and widgetFrac, so the layout is redone before the redraw.
    mControl->OnResize();
    mControl->SetDirty(false);
  }
}

void IVectorBase::SetColor(EVColor color, const IColor& value)
{
  mStyle.colorSpec.SetColor(color, value);
  if (mControl)
    mControl->SetDirty(false);
}

void IVectorBase::SetLabelStr(const char* str)
{
  mLabelStr.Set(str ? str : "");
  if (mControl)
    mControl->SetDirty(false);
}

void IVectorBase::SetValueStr(const char* str)
{
  mValueStr.Set(str ? str : "");
  if (mControl)
    mControl->SetDirty(false);
}

IRECT IVectorBase::MeasureTextBox(const IText& text, const char* str, const IRECT& within) const
{
  IRECT box = within;
  // Without a graphics context, the box is estimated: size 10 with "abc" gives a 16.5 by 12 box
  // centred in within.
  if (mControl && mControl->GetUI())
    mControl->GetUI()->MeasureText(text, str, box);
  else
    box = within.GetCentredInside(0.55f * text.mSize * static_cast<float>(std::char_traits<char>::length(str)),
                                  1.2f * text.mSize);
  return box;
}

// Text strips are as high as their text's size, so a layout does not move with the font.
IRECT IVectorBase::MakeRects(const IRECT& parent, bool)
{
  IRECT clickable = parent;
  // With a labelText size of 14 and a parent 100 high, the label takes the top 14 and 86 remain
  // for the value and the widget.
  const bool labelStrip = mStyle.showLabel && mLabelStr.GetLength() > 0 && !mLabelInWidget;
  if (labelStrip)
  {
    const float h = mStyle.labelText.mSize;
    mLabelBounds = parent.GetFromTop(h);
    clickable = parent.GetReducedFromTop(h);
  }
  else
    mLabelBounds = IRECT();

  IRECT widget = clickable;
  const bool valueStrip = mStyle.showValue && !mValueInWidget;
  if (valueStrip)
  {
    const float h = mStyle.valueText.mSize;
    switch (mStyle.valueText.mVAlign)
    {
      case EVAlign::Top:
        mValueBounds = clickable.GetFromTop(h);
        widget = clickable.GetReducedFromTop(h);
        break;
      // A middle-aligned value gets a strip of height h centred vertically, while the widget keeps
      // the whole clickable area, so the two overlap.
      case EVAlign::Middle:
        mValueBounds = clickable.GetMidVPadded(h / 2.f);
        break;
      default:
        mValueBounds = clickable.GetFromBottom(h);
        widget = clickable.GetReducedFromBottom(h);
        break;
    }
  }
  else
    mValueBounds = IRECT();

  mWidgetBounds = widget.GetScaledAboutCentre(mStyle.widgetFrac);
  // Text drawn inside the widget shares the widget's rectangle instead of using a strip.
  if (mLabelInWidget)
    mLabelBounds = mWidgetBounds;
  if (mValueInWidget)
    mValueBounds = mWidgetBounds;
  // The returned area excludes the label strip but still holds any value strip.
  return clickable;
}

void IVectorBase::DrawBackground(IGraphics& g, const IRECT& r)
{
  g.FillRect(GetColor(EVColor::kBG), r, mControl ? mControl->GetBlend() : nullptr);
}

void IVectorBase::DrawLabel(IGraphics& g)
{
  if (mStyle.showLabel && mLabelStr.GetLength() > 0 && !mLabelBounds.Empty())
    g.DrawText(mStyle.labelText, mLabelStr.Get(), mLabelBounds, mControl ? mControl->GetBlend() : nullptr);
}

void IVectorBase::DrawValue(IGraphics& g, bool)
{
  if (mStyle.showValue && mValueStr.GetLength() > 0 && !mValueBounds.Empty())
    g.DrawText(mStyle.valueText, mValueStr.Get(), mValueBounds, mControl ? mControl->GetBlend() : nullptr);
}

float IVectorBase::GetRoundedCornerRadius(const IRECT& bounds) const
{
  // Roundness 0.5 on a 40 by 20 rectangle gives 0.5 * 20 / 2 = 5; roundness 1 fully rounds the
  // short side.
  return std::clamp(mStyle.roundness, 0.f, 1.f) * std::min(bounds.W(), bounds.H()) / 2.f;
}

void IVectorBase::DrawPressableShape(IGraphics& g, EVShape shape, const IRECT& bounds, bool pressed,
                                     bool mouseOver, bool disabled)
{
  // Copied, so dimming a disabled shape leaves the control's own blend unchanged.
  IBlend blend = mControl ? *mControl->GetBlend() : IBlend();
  if (disabled)
    blend.mWeight *= GRAYED_ALPHA;
  const float radius = GetRoundedCornerRadius(bounds);
  const auto fill = [&](const IColor& color, const IRECT& r) {
    if (shape == EVShape::Ellipse)
      g.FillEllipse(color, r, &blend);
    else
      g.FillRoundRect(color, r, radius, &blend);
  };
  // Paint order: shadow under a raised shape, then the body in the pressed or normal colour, then
  // the hover tint, then the frame.
  if (!pressed && mStyle.drawShadows)
    fill(GetColor(EVColor::kSH), bounds.GetTranslated(mStyle.shadowOffset, mStyle.shadowOffset));
  fill(GetColor(pressed ? EVColor::kPR : EVColor::kFG), bounds);
  if (mouseOver)
    fill(GetColor(EVColor::kHL), bounds);
  if (mStyle.drawFrame && mStyle.frameThickness > 0.f)
  {
    if (shape == EVShape::Ellipse)
      g.DrawEllipse(GetColor(EVColor::kFR), bounds, &blend, mStyle.frameThickness);
    else
      g.DrawRoundRect(GetColor(EVColor::kFR), bounds, radius, &blend, mStyle.frameThickness);
  }
}

IShadow IVectorBase::GetShadow() const
{
  return IShadow(GetColor(EVColor::kSH), mStyle.dropShadowBlur, mStyle.dropShadowX, mStyle.dropShadowY,
                 mStyle.dropShadowOpacity, true);
}

void IVectorBase::SetSplashPoint(float x, float y)
{
  mSplashX = x;
  mSplashY = y;
}

void IVectorBase::DrawSplash(IGraphics& g)
{
  if (!mControl || !mControl->GetAnimation())
    return;
  const IRECT& r = mControl->GetRECT();
  // The circle grows with the animation: at progress 0.5 in a 100 by 40 control, its radius is 50.
  const auto radius = static_cast<float>(mControl->GetAnimationProgress()) * std::max(r.W(), r.H());
  g.FillCircle(GetColor(EVColor::kHL), mSplashX, mSplashY, radius, mControl->GetBlend());
}

void SplashClickActionFunc(IControl* caller)
{
  if (!caller)
    return;
  // Controls without IVectorBase still animate but record no splash point.
  if (auto* vector = dynamic_cast<IVectorBase*>(caller))
  {
    float x = caller->GetRECT().MW();
    float y = caller->GetRECT().MH();
    if (const IGraphics* g = caller->GetUI())
    {
      float px = 0.f;
      float py = 0.f;
      g->GetMouseDownPoint(px, py);
      // If the press falls outside the control, or there is no graphics context, the splash stays
      // at the control's centre.
      if (caller->GetRECT().Contains(px, py))
      {
        x = px;
        y = py;
      }
    }
    vector->SetSplashPoint(x, y);
  }
  caller->SetAnimation(DefaultAnimationFunc, DEFAULT_ANIMATION_DURATION);
}

} // namespace iplug::igraphics

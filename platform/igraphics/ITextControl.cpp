/*
 * Implements a static text control and a caption that shows a parameter's display string. The text
 * control paints its background, then the string, and can size its bounds around the measured
 * string once it is initialised. ICaptionControl rebuilds its string from the parameter's value on
 * every draw, optionally adds the parameter's label, and opens the value prompt on any click.
 */
#include "platform/igraphics/ITextControl.h"

#include <cstring>

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

namespace
{

// Margin added to every side when the bounds are fitted to the string.
constexpr float kFitPadding = 2.f;

} // namespace

ITextControl::ITextControl(const IRECT& bounds, const char* str, const IText& text, const IColor& bgColor,
                           bool setBoundsBasedOnStr)
: IControl(bounds)
, mStr(str ? str : "")
, mText(text)
, mBGColor(bgColor)
, mSetBoundsBasedOnStr(setBoundsBasedOnStr)
{
  SetIgnoreMouse(true);
}

void ITextControl::Draw(IGraphics& g)
{
  g.FillRect(mBGColor, mRECT, &mBlend);
  // An empty string skips the text call, but the background is still painted.
  if (mStr.GetLength() > 0)
    g.DrawText(mText, mStr.Get(), mRECT, &mBlend);
}

void ITextControl::OnInit()
{
  if (mSetBoundsBasedOnStr)
    SetBoundsBasedOnStr();
}

void ITextControl::SetStr(const char* str)
{
  const char* text = str ? str : "";
  // Setting the same text returns early, so identical updates cause no redraw.
  if (std::strcmp(text, mStr.Get()) == 0)
    return;
  mStr.Set(text);
  // Passing false marks the control for redraw without running its action.
  SetDirty(false);
}

void ITextControl::SetText(const IText& text)
{
  mText = text;
  SetDirty(false);
}

void ITextControl::SetBoundsBasedOnStr()
{
  IRECT box = mRECT;
  // Without a UI to measure with, the size is estimated as 0.55 of the font size per character
  // wide and 1.2 of it tall; 10 characters at size 20 give 110 by 24.
  if (GetUI())
    GetUI()->MeasureText(mText, mStr.Get(), box);
  else
    box = IRECT(0.f, 0.f, 0.55f * mText.mSize * static_cast<float>(mStr.GetLength()), 1.2f * mText.mSize);
  // The old centre is kept and the padding is added on both sides, so 110 by 24 becomes 114 by 28.
  SetTargetAndDrawRECTs(
    mRECT.GetCentredInside(box.W() + 2.f * kFitPadding, box.H() + 2.f * kFitPadding));
  SetDirty(false);
}

ICaptionControl::ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text, const IColor& bgColor,
                                 bool showParamLabel)
: ITextControl(bounds, "", text, bgColor)
, mShowParamLabel(showParamLabel)
{
  SetParamIdx(paramIdx);
  // Turns the mouse back on after the base constructor switched it off, so clicks reach
  // OnMouseDown.
  SetIgnoreMouse(false);
  SetDblAsSingleClick(true);
  DisablePrompt(false);
}

void ICaptionControl::Draw(IGraphics& g)
{
  if (const IParam* param = GetParam())
  {
    WDL_String display;
    param->GetDisplay(GetValue(), true, display);
    if (mShowParamLabel && *param->GetLabel())
    {
      display.Append(" ");
      display.Append(param->GetLabel());
    }
    // mStr is overwritten on each draw, so a string passed to SetStr on a caption with a parameter
    // is replaced at the next draw.
    mStr.Set(display.Get());
  }
  ITextControl::Draw(g);
}

void ICaptionControl::OnMouseDown(float, float, const IMouseMod&)
{
  PromptUserInput(mRECT, 0);
}

void ICaptionControl::OnResize()
{
  SetDirty(false);
}

} // namespace iplug::igraphics

/*
 * Draws a group box: a rounded frame whose top edge breaks where the label sits. OnResize measures
 * the label at the given offset to set the label rectangle. It then lowers the frame's top to half
 * the label's height and insets the frame by half its thickness. Draw fills the box, strokes the
 * frame clockwise from the right of the gap round to its left, and draws the label in the gap.
 */
#include "platform/igraphics/IVGroupControl.h"

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

namespace
{

// Space between each side of the label and the frame's ends.
constexpr float kLabelGap = 4.f;

} // namespace

IVGroupControl::IVGroupControl(const IRECT& bounds, const char* label, float labelOffset, const IVStyle& style)
: IControl(bounds)
, IVectorBase(style)
, mLabelOffset(labelOffset)
{
  AttachIControl(this, label);
  SetIgnoreMouse(true);
}

void IVGroupControl::OnResize()
{
  // An empty label is measured as one space, so the box still gets a line height and the frame
  // drops by half of it.
  const char* label = mLabelStr.GetLength() > 0 ? mLabelStr.Get() : " ";
  IRECT box = mRECT.GetReducedFromLeft(mLabelOffset);
  const IText text = mStyle.labelText.WithAlign(EAlign::Near).WithVAlign(EVAlign::Top);
  box = MeasureTextBox(text, label, box);
  const float left = mRECT.L + mLabelOffset;
  mLabelBounds = IRECT(left, mRECT.T, left + box.W(), mRECT.T + box.H());
  // A label 16 high with a frame thickness of 2 gives a frame that starts 8 below the top and is
  // inset by 1 on every side.
  mWidgetBounds = mRECT.GetReducedFromTop(box.H() / 2.f).GetPadded(-mStyle.frameThickness / 2.f);
}

void IVGroupControl::Draw(IGraphics& g)
{
  const IRECT& r = mWidgetBounds;
  const float radius = GetRoundedCornerRadius(r);
  g.FillRoundRect(GetColor(EVColor::kBG), r, radius, &mBlend);
  if (mStyle.drawFrame && mStyle.frameThickness > 0.f)
  {
    const bool labelShown = mStyle.showLabel && mLabelStr.GetLength() > 0;
    // With no label shown, both gap ends sit where the top-left arc ends, so the stroked path has
    // no break.
    const float gapL = labelShown ? mLabelBounds.L - kLabelGap : r.L + radius;
    const float gapR = labelShown ? mLabelBounds.R + kLabelGap : r.L + radius;
    g.PathClear();
    // max keeps the gap from reaching into the rounded corner.
    g.PathMoveTo(std::max(gapR, r.L + radius), r.T);
    g.PathArc(r.R - radius, r.T + radius, radius, 0.f, 90.f);
    g.PathArc(r.R - radius, r.B - radius, radius, 90.f, 180.f);
    g.PathArc(r.L + radius, r.B - radius, radius, 180.f, 270.f);
    g.PathArc(r.L + radius, r.T + radius, radius, 270.f, 360.f);
    g.PathLineTo(std::max(gapL, r.L + radius), r.T);
    g.PathStroke(GetColor(EVColor::kFR), mStyle.frameThickness, IStrokeOptions(), &mBlend);
  }
  if (mStyle.showLabel && mLabelStr.GetLength() > 0)
    g.DrawText(mStyle.labelText.WithAlign(EAlign::Near).WithVAlign(EVAlign::Top), mLabelStr.Get(), mLabelBounds,
               &mBlend);
}

} // namespace iplug::igraphics

/*
 * Draws a label from the vector style rather than the text control's own fields: the style's
 * background, the string in the style's value text, then an optional frame. AttachIControl gets an
 * empty label, so the text comes only from mStr.
 */
#include "platform/igraphics/IVLabelControl.h"

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

IVLabelControl::IVLabelControl(const IRECT& bounds, const char* label, const IVStyle& style)
: ITextControl(bounds, label, style.valueText, style.GetColor(EVColor::kBG))
, IVectorBase(style)
{
  AttachIControl(this, "");
}

void IVLabelControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  if (mStr.GetLength() > 0)
    g.DrawText(mStyle.valueText, mStr.Get(), mRECT, &mBlend);
  if (mStyle.drawFrame && mStyle.frameThickness > 0.f)
    g.DrawRect(GetColor(EVColor::kFR), mRECT, &mBlend, mStyle.frameThickness);
}

} // namespace iplug::igraphics

/*
 * Implements a momentary vector button. A press sets the value to 1 and marks the control dirty
 * with its action; a release sets the value back to 0 without the action. Drawing runs background,
 * widget, label and value in that order, and the widget looks pressed while the value is above
 * 0.5.
 */
#include "platform/igraphics/IVButtonControl.h"

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

IVButtonControl::IVButtonControl(const IRECT& bounds, IActionFunction actionFunc, const char* label,
                                 const IVStyle& style, bool labelInButton, bool valueInButton, EVShape shape)
: IControl(bounds, std::move(actionFunc))
, IVectorBase(style, labelInButton, valueInButton)
{
  AttachIControl(this, label);
  mShape = shape;
  SetDblAsSingleClick(true);
}

void IVButtonControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawWidget(g);
  DrawLabel(g);
  DrawValue(g, mMouseIsOver);
}

void IVButtonControl::DrawWidget(IGraphics& g)
{
  DrawPressableShape(g, mShape, mWidgetBounds, GetValue() > 0.5, mMouseIsOver, false);
  DrawSplash(g);
}

void IVButtonControl::OnMouseDown(float, float, const IMouseMod&)
{
  SetValue(1.0);
  // Passing true means the action runs on the press, not on the release.
  SetDirty(true);
}

void IVButtonControl::OnMouseUp(float, float, const IMouseMod&)
{
  SetValue(0.0);
  SetDirty(false);
}

void IVButtonControl::OnResize()
{
  // Rebuilds the widget, label and value rectangles from the new bounds.
  MakeRects(mRECT);
}

} // namespace iplug::igraphics

/*
 * Implements the drag behaviour shared by vector knobs and faders. A press opens the value prompt
 * when the value is editable, shown and under the pointer. Any other press starts a drag that adds
 * the gearing-scaled movement to the value until release. The wheel adds its step directly.
 * SetDirty is overridden so every change rebuilds the value text before the base marks the
 * control.
 */
#include "platform/igraphics/IVDragControlBase.h"

#include "platform/igraphics/DragGearing.h"
#include "platform/igraphics/ValueText.h"

namespace iplug::igraphics
{

IVDragControlBase::IVDragControlBase(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                     bool valueIsEditable, bool valueInWidget, EDirection direction, double gearing)
: IControl(bounds, paramIdx)
, IVectorBase(style, false, valueInWidget)
, mValueIsEditable(valueIsEditable)
, mDirection(direction)
, mGearing(gearing > 0.0 ? gearing : DEFAULT_GEARING)
{
  AttachIControl(this, label);
  mShape = EVShape::Ellipse;
  DisablePrompt(!valueIsEditable);
}

void IVDragControlBase::OnMouseDown(float x, float y, const IMouseMod&)
{
  if (mValueIsEditable && mStyle.showValue && mValueBounds.Contains(x, y))
  {
    PromptUserInput(mValueBounds, 0);
    // A press that opens the prompt returns early, so mMouseDown stays false and later drag events
    // are ignored.
    return;
  }
  mMouseDown = true;
  SetDirty(false);
}

void IVDragControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  SetDirty(false);
}

void IVDragControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  // Drags change nothing unless a drag press set mMouseDown.
  if (!mMouseDown)
    return;
  SetValue(GetValue() + DragDelta(mDirection, dX, dY, GetTravel(), mGearing, mod));
  SetDirty(true);
}

void IVDragControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  SetValue(GetValue() + WheelDelta(d, mod));
  SetDirty(true);
}

void IVDragControlBase::SetDirty(bool triggerAction, int valIdx)
{
  // The value text is rebuilt before the base call, so the redraw shows the new value.
  UpdateValueStr();
  IControl::SetDirty(triggerAction, valIdx);
}

void IVDragControlBase::UpdateValueStr()
{
  mValueStr.Set(ValueText(*this, 0).c_str());
}

} // namespace iplug::igraphics

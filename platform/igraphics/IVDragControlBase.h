#pragma once

#include "platform/igraphics/IVectorBase.h"

namespace iplug::igraphics
{

// What a knob and a fader share: a press on the editable value text prompts for a value; any
// other press is drawn pressed until the release and drags the value by the distance moved over
// the control's travel and the gearing; the wheel steps it; every change renews the value text.
class IVDragControlBase : public IControl, public IVectorBase
{
public:
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx) override;

protected:
  IVDragControlBase(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style, bool valueIsEditable,
                    bool valueInWidget, EDirection direction, double gearing);

  // Pixels a drag moves along the direction to cross the whole range at gearing 1.
  virtual float GetTravel() const = 0;
  void UpdateValueStr();

  bool mValueIsEditable;
  EDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
};

} // namespace iplug::igraphics

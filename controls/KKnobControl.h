#pragma once

#include "controls/KSharedControl.h"
#include "platform/igraphics/IControls.h"

// The stock vector knob with the shared context menu on the right button and the shared
// indicator light centred under the knob. User-interface thread only.
class KKnobControl : public iplug::igraphics::IVKnobControl, public KSharedControl
{
public:
  KKnobControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const char* label,
               const iplug::igraphics::IVStyle& style, bool valueIsEditable, bool valueInWidget,
               iplug::igraphics::EDirection direction, double gearing);
  ~KKnobControl() override;

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* menu, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
};

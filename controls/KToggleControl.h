#pragma once

#include "controls/KSharedControl.h"
#include "platform/igraphics/IControls.h"

// The stock parameter toggle with the shared context menu on the right button and the shared
// indicator light in its bottom-right corner. User-interface thread only.
class KToggleControl : public iplug::igraphics::IVToggleControl, public KSharedControl
{
public:
  KToggleControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const char* label,
                 const iplug::igraphics::IVStyle& style, const char* offText, const char* onText);
  ~KToggleControl() override;

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* menu, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
};

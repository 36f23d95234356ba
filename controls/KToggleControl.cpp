/*
 * Connects the stock toggle to the shared context menu. A right click opens the menu, and any
 * other click goes to the switch base. Menu results are passed on together with the control
 * itself. Drawing adds the indicator light after the stock toggle is drawn.
 */
#include "controls/KToggleControl.h"

#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

KToggleControl::KToggleControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                               const char* offText, const char* onText)
: IVToggleControl(bounds, paramIdx, label, style, offText, onText)
{
}

KToggleControl::~KToggleControl() = default;

void KToggleControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // Only the right button opens the menu; a left click never toggles the parameter through this
  // branch.
  if (mod.R)
    OpenSharedMenu(*this, x, y);
  else
    ISwitchControlBase::OnMouseDown(x, y, mod);
}

void KToggleControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx)
{
  KSharedControl::OnPopupMenuSelection(menu, valIdx, this);
}

void KToggleControl::Draw(IGraphics& g)
{
  IVSwitchControl::Draw(g);
  // The light's centre sits 7 px in from the right and bottom edges, so its radius of 5 leaves 2
  // px to the border.
  DrawLights(g, static_cast<int>(mRECT.R - 7.f), static_cast<int>(mRECT.B - 7.f));
}

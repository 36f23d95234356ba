/*
 * The stock knob, with right clicks opening the shared context menu and the shared light drawn
 * beneath it; everything else is left to the knob.
 */
#include "controls/KKnobControl.h"

#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

KKnobControl::KKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                           bool valueIsEditable, bool valueInWidget, EDirection direction, double gearing)
: IVKnobControl(bounds, paramIdx, label, style, valueIsEditable, valueInWidget, direction, gearing)
{
}

KKnobControl::~KKnobControl() = default;

void KKnobControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (mod.R)
    OpenSharedMenu(*this, x, y);
  else
    IVKnobControl::OnMouseDown(x, y, mod);
}

void KKnobControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx)
{
  // Every selection goes to KSharedControl, which hands it back to the framework when its own menu
  // was not the one open.
  KSharedControl::OnPopupMenuSelection(menu, valIdx, this);
}

void KKnobControl::Draw(IGraphics& g)
{
  IVKnobControl::Draw(g);
  // The light is centred horizontally, 7 px above the bottom edge.
  DrawLights(g, static_cast<int>((mRECT.L + mRECT.R) * 0.5f), static_cast<int>(mRECT.B - 7.f));
}

/*
 * Draws one filled rectangle path over the control's bounds with the stored pattern and blend, and
 * takes no mouse input.
 */
#include "platform/igraphics/IPanelControl.h"

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

IPanelControl::IPanelControl(const IRECT& bounds, const IPattern& pattern)
: IControl(bounds)
, mPattern(pattern)
{
  SetIgnoreMouse(true);
}

void IPanelControl::Draw(IGraphics& g)
{
  g.PathClear();
  g.PathRect(mRECT);
  g.PathFill(mPattern, IFillOptions(), &mBlend);
}

} // namespace iplug::igraphics

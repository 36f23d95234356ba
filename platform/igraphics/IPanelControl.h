#pragma once

#include "platform/igraphics/IControl.h"

namespace iplug::igraphics
{

// Fills its rectangle with a pattern; ignores the mouse.
class IPanelControl : public IControl
{
public:
  IPanelControl(const IRECT& bounds, const IPattern& pattern);

  void Draw(IGraphics& g) override;

private:
  IPattern mPattern;
};

} // namespace iplug::igraphics

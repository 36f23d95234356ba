#pragma once

// A click as the mouse makes it on an off-screen context: press and release at one point.

#include "platform/igraphics/IGraphics.h"

namespace kl::test
{

inline void click(iplug::igraphics::IGraphics& graphics, float x, float y,
                  const iplug::igraphics::IMouseMod& mod = iplug::igraphics::IMouseMod(true))
{
  graphics.OnMouseDown(x, y, mod);
  graphics.OnMouseUp(x, y, mod);
}

} // namespace kl::test

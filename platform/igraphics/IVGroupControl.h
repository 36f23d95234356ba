#pragma once

#include "platform/igraphics/IVectorBase.h"

namespace iplug::igraphics
{

// A framed box with its label on the top edge; ignores the mouse.
class IVGroupControl : public IControl, public IVectorBase
{
public:
  IVGroupControl(const IRECT& bounds, const char* label = "", float labelOffset = 10.f,
                 const IVStyle& style = DEFAULT_STYLE);

  void Draw(IGraphics& g) override;
  void OnResize() override;

private:
  float mLabelOffset;
};

} // namespace iplug::igraphics

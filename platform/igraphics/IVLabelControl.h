#pragma once

#include "platform/igraphics/ITextControl.h"
#include "platform/igraphics/IVectorBase.h"

namespace iplug::igraphics
{

// A text in the style's value text on the style's background, framed when the style says so.
class IVLabelControl : public ITextControl, public IVectorBase
{
public:
  IVLabelControl(const IRECT& bounds, const char* label, const IVStyle& style = DEFAULT_STYLE);

  void Draw(IGraphics& g) override;
};

} // namespace iplug::igraphics

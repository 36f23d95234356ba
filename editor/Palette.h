#pragma once

#include "platform/igraphics/IGraphics.h"

// The colours that recur across the editor's pages.
namespace palette
{
using iplug::igraphics::IColor;

inline const IColor kAmber(255, 255, 205, 67);
inline const IColor kAmberTransparent(0, 255, 205, 67);
inline const IColor kDark(255, 32, 32, 32);
inline const IColor kLightGrey(255, 240, 240, 240);
inline const IColor kFrameGrey(255, 70, 70, 70);
// The lit arc of every gain-reduction meter.
inline const IColor kLightBlue(255, 67, 205, 255);
} // namespace palette

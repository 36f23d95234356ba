#pragma once

#include "platform/igraphics/IVStyle.h"

// Looks of the analyzer's plots and of its band editor.
namespace AnalyzerStyles
{
// Plots: the grid with its scale, the spectrum curves, and the pointer read-out.
iplug::igraphics::IVStyle Scale();
iplug::igraphics::IVStyle Spectrum();
iplug::igraphics::IVStyle ReadOut();

// Band editor.
iplug::igraphics::IVStyle Slider();
iplug::igraphics::IVStyle Caption();
iplug::igraphics::IVStyle Toggle();
iplug::igraphics::IText CaptionText();
iplug::igraphics::IText TooltipText();
} // namespace AnalyzerStyles

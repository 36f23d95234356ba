#pragma once

#include <string>

#include "platform/igraphics/IControl.h"

namespace iplug::igraphics
{

// What a knob or slider shows: the parameter's display text with its unit, or the bare value.
std::string ValueText(const IControl& control, int valIdx);

} // namespace iplug::igraphics

#pragma once

#include <string>
#include <vector>

#include "platform/igraphics/IGraphicsStructs.h"

namespace iplug::igraphics
{

class IGraphics;

// The text cut into lines no wider than width: at its line breaks, and between words where a line
// would grow too wide. A word too wide for a line of its own (a long path, say) keeps its start and
// its end and loses its middle to an ellipsis.
std::vector<std::string> WrapText(const IGraphics& graphics, const IText& text, const std::string& str, float width);

} // namespace iplug::igraphics

#pragma once

#include <memory>
#include <string>

#include "platform/iplug/IEditorView.h"

namespace iplug::igraphics
{

class IGraphics;

// The plug-in base's editor factory: owns graphics from here on, and opens a window showing it
// when window is true.
std::unique_ptr<IEditorView> MakeEditorView(IGraphics* graphics, bool window, const char* title, std::string& error);

} // namespace iplug::igraphics

#pragma once

#include "platform/igraphics/IGraphics.h"

// The module tabs' action: tells the plug-in the selected tab position and shows the page of the
// module at that position, hiding the others.
void ModuleTabsAction(iplug::igraphics::IControl* pCaller);

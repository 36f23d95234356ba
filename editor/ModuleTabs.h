#pragma once

#include "platform/igraphics/IGraphics.h"

class KVTabSwitchControl;

// The module tabs' action: tells the plug-in the selected tab position and shows that tab's page.
void ModuleTabsAction(iplug::igraphics::IControl* pCaller);

// Shows exactly the page of the module at the tabs' selected position, with the time controls
// that the SYNC setting asks for, and hides every other page. Sends nothing.
void ShowSelectedPage(KVTabSwitchControl& tabs);

// On the compressor and limiter pages, shows the note-division time controls with SYNC on and
// the milliseconds captions with it off, hiding the other set; other modules have none.
void ShowTimeControls(iplug::igraphics::IGraphics& ui, int module, bool sync);

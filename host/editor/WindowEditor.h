#pragma once

#include "host/audio/LoopedInput.h"
#include "host/session/HostSession.h"

#include <string>

namespace kl::host
{

// The editor in a window on $DISPLAY while the input loops through the plug-in in real time on an
// audio thread. This (the user-interface) thread runs the window's events and frames and the
// 20 ms timer. Returns when the window is closed, a signal arrives (noted by the program's
// interruption handlers) or the display goes away, with the audio thread stopped and the editor
// closed: empty, or the line that says the display was lost. Throws UsageError when no window can
// be opened, saying why.
std::string runWindowEditor(HostSession& session, LoopedInput& input, int blockSize, double tempo);

// Throws UsageError when $DISPLAY names no display, before anything else is done.
void requireDisplay();

} // namespace kl::host

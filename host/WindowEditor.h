#pragma once

#include "host/HostSession.h"
#include "host/LoopedInput.h"

namespace kl::host
{

// The editor in a window on $DISPLAY while the input loops through the plug-in in real time on an
// audio thread. This (the user-interface) thread runs the window's events and frames and the
// 20 ms timer. Returns when the window is closed or SIGINT/SIGTERM arrives (noted by the
// program's interruption handlers), with the audio
// thread stopped and the editor closed. Throws UsageError when no window can be opened.
void runWindowEditor(HostSession& session, LoopedInput& input, int blockSize, double tempo);

// Throws UsageError when $DISPLAY names no display, before anything else is done.
void requireDisplay();

} // namespace kl::host

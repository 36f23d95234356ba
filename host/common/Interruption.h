#pragma once

#include <stdexcept>

namespace kl::host
{

// Handles the signals that stop a command from outside, for the rest of the program's life: every
// one whose default action would end the program (Ctrl-C, SIGTERM, a closed terminal's SIGHUP,
// SIGQUIT, SIGUSR1, SIGALRM, the real-time ones...) but the faults the program itself raises, and
// SIGPIPE, which stays ignored, as does any that the program was started ignoring. The handler only notes the first one; the long loops ask for it
// and throw Interrupted, so the destructors remove whatever was half written. Any later signal is
// noted as the first was: nothing is cut short, not the putting back of a destination's old
// contents, nor the program's own end.
void handleInterruptions();

class Interrupted : public std::runtime_error
{
public:
  Interrupted();
};

// The first signal received since the handlers were installed or rearmed, or 0.
int receivedSignal();
void throwIfInterrupted();
// For a command that a signal ends normally (the editor's window): the signal has done its work,
// so what follows reports its own errors, and the next signal stops it again.
void rearmInterruption();

} // namespace kl::host

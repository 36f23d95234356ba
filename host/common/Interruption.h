#pragma once

#include <stdexcept>

namespace kl::host
{

// Ctrl-C (SIGINT) and SIGTERM while a command runs. The handler only notes the signal; the long
// loops ask for it and throw Interrupted, so the destructors remove whatever was half written.
// A second signal ends the program at once.
class InterruptionHandlers
{
public:
  InterruptionHandlers();
  ~InterruptionHandlers();
  InterruptionHandlers(const InterruptionHandlers&) = delete;
  InterruptionHandlers& operator=(const InterruptionHandlers&) = delete;
};

class Interrupted : public std::runtime_error
{
public:
  Interrupted();
};

// The signal received since the handlers were installed, or 0.
int receivedSignal();
void throwIfInterrupted();
// For a command that a signal ends normally (the editor's window): the signal has done its work,
// so what follows reports its own errors, and the next signal stops it again.
void rearmInterruption();

} // namespace kl::host

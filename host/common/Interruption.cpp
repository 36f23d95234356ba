#include "host/common/Interruption.h"

#include <csignal>

namespace kl::host
{

namespace
{

constexpr int kSignals[] = {SIGINT, SIGTERM};
volatile std::sig_atomic_t gReceived = 0;
struct sigaction gPrevious[std::size(kSignals)];

extern "C" void noteSignal(int signal)
{
  gReceived = signal;
}

void installHandlers(struct sigaction* previous)
{
  gReceived = 0;
  struct sigaction action{};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read or write waiting on a pipe returns, and the command ends.
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &action, previous ? &previous[i] : nullptr);
}

} // namespace

InterruptionHandlers::InterruptionHandlers()
{
  installHandlers(gPrevious);
}

InterruptionHandlers::~InterruptionHandlers()
{
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &gPrevious[i], nullptr);
}

Interrupted::Interrupted()
  : std::runtime_error("interrupted")
{
}

int receivedSignal()
{
  return gReceived;
}

void throwIfInterrupted()
{
  if (gReceived != 0)
    throw Interrupted();
}

void rearmInterruption()
{
  installHandlers(nullptr);
}

} // namespace kl::host

#include "host/common/Interruption.h"

#include <csignal>

namespace kl::host
{

namespace
{

// Every signal whose default action ends the program and that comes from outside it, besides the
// real-time ones. Left alone: the faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP,
// SIGSYS) end the program as they should, and SIGPIPE stays ignored, so that a reader gone is a
// failed write.
constexpr int kStoppingSignals[] = {SIGHUP,    SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM,
                                    SIGSTKFLT, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR};

volatile std::sig_atomic_t gReceived = 0;

extern "C" void noteSignal(int signal)
{
  if (gReceived == 0)
    gReceived = signal;
}

} // namespace

void handleInterruptions()
{
  gReceived = 0;
  struct sigaction action{};
  action.sa_handler = noteSignal;
  // One note at a time, so that the first signal is the one kept.
  sigfillset(&action.sa_mask);
  // No SA_RESTART: a read or write waiting on a pipe returns, and the command ends. No
  // SA_RESETHAND: a second signal must not end the program while it cleans up after the first.
  action.sa_flags = 0;
  // One ignored when the program started stays ignored, as nohup and a shell's background jobs
  // mean it.
  const auto handle = [&action](int signal) {
    struct sigaction previous{};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
      sigaction(signal, &action, nullptr);
  };
  for (const int signal : kStoppingSignals)
    handle(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    handle(signal);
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
  gReceived = 0;
}

} // namespace kl::host

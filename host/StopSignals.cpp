/*
 * Installs a handler for SIGINT and SIGTERM that only sets a process-wide flag, and keeps the
 * previous handlers to restore on destruction. The constructor clears the flag, so each instance
 * starts unrequested.
 */
#include "host/StopSignals.h"

namespace kl::host
{

namespace
{

std::atomic<bool> gStopRequested{false};
// A lock-free atomic store is among the few things a signal handler may safely do.
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

extern "C" void requestStop(int)
{
  gStopRequested.store(true);
}

} // namespace

StopSignals::StopSignals()
{
  gStopRequested.store(false);
  struct sigaction action{};
  action.sa_handler = requestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &mPreviousInterrupt);
  sigaction(SIGTERM, &action, &mPreviousTerminate);
}

StopSignals::~StopSignals()
{
  sigaction(SIGINT, &mPreviousInterrupt, nullptr);
  sigaction(SIGTERM, &mPreviousTerminate, nullptr);
}

const std::atomic<bool>& StopSignals::requested() const
{
  return gStopRequested;
}

} // namespace kl::host

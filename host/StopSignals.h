#pragma once

#include <atomic>
#include <csignal>

namespace kl::host
{

// While one exists, SIGINT and SIGTERM no longer end the program: they raise a flag that a loop
// polls to finish cleanly. The previous handlers come back when it goes.
class StopSignals
{
public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  const std::atomic<bool>& requested() const;

private:
  struct sigaction mPreviousInterrupt{};
  struct sigaction mPreviousTerminate{};
};

} // namespace kl::host

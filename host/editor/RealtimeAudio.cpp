#include "host/editor/RealtimeAudio.h"

#include <chrono>

namespace kl::host
{

RealtimeAudio::RealtimeAudio(iplug::IHostedPlugin& plugin, LoopedInput& input, int blockSize, double tempo)
  : mPlugin(plugin)
  , mInput(input)
  , mBlockSize(blockSize)
  , mInputs(input.channels(), blockSize)
  , mOutputs(input.channels(), blockSize)
{
  mTimeInfo.mTempo = tempo;
  mTimeInfo.mTransportIsRunning = true;
}

RealtimeAudio::~RealtimeAudio()
{
  stop();
}

void RealtimeAudio::start()
{
  mStop.store(false);
  mThread = std::thread([this] { run(); });
}

void RealtimeAudio::stop()
{
  {
    // Under the lock, so that the thread cannot miss the wake between its check and its wait.
    const std::lock_guard lock(mWakeLock);
    mStop.store(true);
  }
  mWake.notify_all();
  if (mThread.joinable())
    mThread.join();
}

void RealtimeAudio::run()
{
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(static_cast<double>(mBlockSize) / mInput.sampleRate()));
  auto due = Clock::now();
  int64_t samplePosition = 0;
  while (!mStop.load(std::memory_order_relaxed))
  {
    mInput.next(mInputs.pointers(), mBlockSize);
    mTimeInfo.mSamplePos = static_cast<double>(samplePosition);
    mPlugin.HostSetTimeInfo(mTimeInfo);
    mPlugin.HostProcess(mInputs.pointers(), mOutputs.pointers(), mBlockSize);
    samplePosition += mBlockSize;
    // Late blocks are not made up in a burst: a sound card would have dropped them.
    due += period;
    const auto now = Clock::now();
    if (due < now)
      due = now;
    std::unique_lock lock(mWakeLock);
    mWake.wait_until(lock, due, [this] { return mStop.load(std::memory_order_relaxed); });
  }
}

} // namespace kl::host

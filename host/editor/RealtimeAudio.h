#pragma once

#include "host/audio/LoopedInput.h"
#include "host/session/ChannelBuffers.h"
#include "platform/iplug/IHostedPlugin.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kl::host
{

// The audio thread of a live session: plays the looped input through the plug-in at the pace of
// real time, one block every blockSize / rate seconds, as a sound card would ask for it. The
// output goes nowhere (no sound device is needed). The plug-in must be set up for the input's
// rate, channels and block size before start; the timer is the user-interface thread's business.
//
// The thread allocates nothing once running. Between blocks it sleeps on a condition that stop()
// signals, so it ends at once however long a block lasts (512 frames at 16 Hz: 32 s); the
// user-interface thread takes that lock only to stop it.
class RealtimeAudio
{
public:
  RealtimeAudio(iplug::IHostedPlugin& plugin, LoopedInput& input, int blockSize, double tempo);
  ~RealtimeAudio(); // stops and joins
  RealtimeAudio(const RealtimeAudio&) = delete;
  RealtimeAudio& operator=(const RealtimeAudio&) = delete;

  void start();
  // Wakes the thread; returns once it has finished its block and ended.
  void stop();

private:
  void run();

  iplug::IHostedPlugin& mPlugin;
  LoopedInput& mInput;
  int mBlockSize;
  iplug::ITimeInfo mTimeInfo;
  ChannelBuffers mInputs;
  ChannelBuffers mOutputs;
  std::atomic<bool> mStop{false};
  std::mutex mWakeLock;
  std::condition_variable mWake;
  std::thread mThread;
};

} // namespace kl::host

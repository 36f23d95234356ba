#pragma once

#include "host/ChannelBuffers.h"
#include "host/LoopedInput.h"
#include "platform/iplug/IHostedPlugin.h"

#include <atomic>
#include <thread>

namespace kl::host
{

// The audio thread of a live session: plays the looped input through the plug-in at the pace of
// real time, one block every blockSize / rate seconds, as a sound card would ask for it. The
// output goes nowhere (no sound device is needed). The plug-in must be set up for the input's
// rate, channels and block size before start; the timer is the user-interface thread's business.
//
// The thread allocates nothing and takes no lock once running; it never waits for the
// user-interface thread.
class RealtimeAudio
{
public:
  RealtimeAudio(iplug::IHostedPlugin& plugin, LoopedInput& input, int blockSize, double tempo);
  ~RealtimeAudio(); // stops and joins
  RealtimeAudio(const RealtimeAudio&) = delete;
  RealtimeAudio& operator=(const RealtimeAudio&) = delete;

  void start();
  // Returns once the thread has finished its block and ended.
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
  std::thread mThread;
};

} // namespace kl::host

#pragma once

#include "platform/iplug/IHostedPlugin.h"
#include "platform/iplug/IPlugConstants.h"

#include <cstdint>
#include <vector>

namespace kl::host
{

// Drives one plug-in the way a DAW does: initialise, set up processing, play blocks with tempo and
// transport, tick the 20 ms user-interface timer as audio time passes, automate, save and restore.
class HostSession
{
public:
  static constexpr double kTimerPeriodSeconds = iplug::kIdleTimerIntervalMs / 1000.0;
  static constexpr const char* kHostName = "kestrolumenfold";

  explicit HostSession(iplug::IHostedPlugin& plugin);

  iplug::IHostedPlugin& plugin() { return mPlugin; }

  void initialise();
  void setupProcessing(double sampleRate, int maxBlockSize, int channels);
  void setTempo(double beatsPerMinute) { mTimeInfo.mTempo = beatsPerMinute; }
  void setTransportRunning(bool running) { mTimeInfo.mTransportIsRunning = running; }

  // Channels beyond the connected ones are ignored; frames must not exceed the maximum block size.
  void process(double** inputs, double** outputs, int frames);

  void automate(int paramIdx, double normalizedValue) { mPlugin.HostSetParameterNormalized(paramIdx, normalizedValue); }
  int latency() const { return mPlugin.HostGetLatency(); }

  std::vector<uint8_t> saveState();
  bool restoreState(const std::vector<uint8_t>& state);

  int64_t framesProcessed() const { return mFramesProcessed; }
  int64_t timerTicks() const { return mTimerTicks; }

private:
  void tickTimerToNow();

  iplug::IHostedPlugin& mPlugin;
  iplug::ITimeInfo mTimeInfo;
  double mSampleRate = 0.0;
  int64_t mFramesProcessed = 0;
  int64_t mTimerTicks = 0;
};

} // namespace kl::host

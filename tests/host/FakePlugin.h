/*
 * DelayingPlugin implements IHostedPlugin for tests: setup calls store their arguments in public
 * fields, each time info and block size is appended per call, timer ticks are counted, and state
 * is kept as the bytes last set. HostSetupProcessing must come before HostProcess, since it builds
 * one delay line per input channel, each filled with latency zeros. It reports no parameters, no
 * tail and an oversampling of 1.
 */
#pragma once

// A plug-in stand-in for host tests: it delays every channel by a chosen latency and records what
// the host told it.

#include "platform/iplug/Config.h"
#include "platform/iplug/IHostedPlugin.h"

#include <deque>
#include <string>
#include <vector>

namespace kl::test
{

class DelayingPlugin : public iplug::IHostedPlugin
{
public:
  explicit DelayingPlugin(int latency)
    : mLatency(latency)
  {
  }

  void HostInitialize(const char* hostName) override { mHostName = hostName; }

  void HostSetupProcessing(double sampleRate, int maxBlockSize, int inputChannels, int outputChannels) override
  {
    mSampleRate = sampleRate;
    mMaxBlockSize = maxBlockSize;
    mInputChannels = inputChannels;
    mOutputChannels = outputChannels;
    // Running setup again discards any audio held in the lines and starts them silent.
    mDelayLines.assign(static_cast<size_t>(inputChannels), std::deque<double>(static_cast<size_t>(mLatency), 0.0));
  }

  // Only the counts change; the delay lines keep the channel count from setup.
  void HostSetConnectedChannels(int inputChannels, int outputChannels) override
  {
    mInputChannels = inputChannels;
    mOutputChannels = outputChannels;
  }

  void HostSetTimeInfo(const iplug::ITimeInfo& timeInfo) override { mTimeInfos.push_back(timeInfo); }

  void HostProcess(double** inputs, double** outputs, int nFrames) override
  {
    mBlockSizes.push_back(nFrames);
    for (size_t c = 0; c < mDelayLines.size(); ++c)
      for (int i = 0; i < nFrames; ++i)
      {
        mDelayLines[c].push_back(inputs[c][i]);
        // The new sample goes in at the back and the oldest comes out, so output lags input by
        // exactly mLatency frames; with latency 0 the sample just pushed comes straight back.
        outputs[c][i] = mDelayLines[c].front();
        mDelayLines[c].pop_front();
      }
  }

  const iplug::Config& HostGetConfig() const override { return mConfig; }
  int HostNumParams() const override { return 0; }
  // With no parameters, every index gives nullptr.
  const iplug::IParam* HostGetParam(int) const override { return nullptr; }
  void HostSetParameterNormalized(int, double) override {}
  double HostGetParameterNormalized(int) const override { return 0.0; }
  int HostGetLatency() const override { return mLatency; }
  int HostGetTailSize() const override { return 0; }
  int HostGetOversampling() const override { return 1; }
  bool HostGetState(std::vector<uint8_t>& state) override
  {
    state = mState;
    return true;
  }
  bool HostSetState(const uint8_t* data, int size) override
  {
    mState.assign(data, data + size);
    return true;
  }
  void HostTimerTick() override { ++mTimerTicks; }
  bool HostSendMessageFromUI(int, int, int, const void*) override { return true; }

  // The public fields are what tests read back; mLatency is both the reported latency and the
  // delay applied.
  int mLatency;
  std::string mHostName;
  double mSampleRate = 0.0;
  int mMaxBlockSize = 0;
  int mInputChannels = 0;
  int mOutputChannels = 0;
  std::vector<iplug::ITimeInfo> mTimeInfos;
  std::vector<int> mBlockSizes;
  int mTimerTicks = 0;
  std::vector<uint8_t> mState;

private:
  iplug::Config mConfig;
  std::vector<std::deque<double>> mDelayLines;
};

} // namespace kl::test

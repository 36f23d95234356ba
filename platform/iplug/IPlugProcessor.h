#pragma once

#include <atomic>

#include "platform/iplug/Config.h"
#include "platform/iplug/IHostedPlugin.h"
#include "platform/iplug/IPlugConstants.h"

namespace iplug
{

// The audio side of a plug-in: the processing hooks and what the host told it about processing
// (rate, block size, connected channels, time, latency, tail). Every value here may be read on
// any thread.
class IPlugProcessor
{
public:
  static constexpr double kDefaultSampleRate = 44100.0;
  static constexpr int kDefaultBlockSize = 1024;

  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor() = default;

  // One buffer per channel of the widest layout, connected or not. The default copies connected
  // inputs to connected outputs and silences the other outputs.
  virtual void ProcessBlock(sample** inputs, sample** outputs, int nFrames);
  // After the host changed the processing setup.
  virtual void OnReset();

  double GetSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }
  int GetBlockSize() const { return mBlockSize.load(std::memory_order_relaxed); }

  int MaxNChannels(ERoute direction) const { return direction == kInput ? mMaxInputs : mMaxOutputs; }
  int NChannelsConnected(ERoute direction) const;
  int NInChansConnected() const { return NChannelsConnected(kInput); }
  int NOutChansConnected() const { return NChannelsConnected(kOutput); }
  bool IsChannelConnected(ERoute direction, int channel) const
  {
    return channel >= 0 && channel < NChannelsConnected(direction);
  }

  double GetTempo() const { return mTempo.load(std::memory_order_relaxed); }
  bool GetTransportIsRunning() const { return mTransportIsRunning.load(std::memory_order_relaxed); }
  double GetSamplePos() const { return mSamplePos.load(std::memory_order_relaxed); }

  int GetLatency() const { return mLatency.load(std::memory_order_relaxed); }
  void SetLatency(int samples) { mLatency.store(samples, std::memory_order_relaxed); }
  int GetTailSize() const { return mTailSize.load(std::memory_order_relaxed); }
  void SetTailSize(int samples) { mTailSize.store(samples, std::memory_order_relaxed); }

protected:
  void SetSampleRate(double sampleRate) { mSampleRate.store(sampleRate, std::memory_order_relaxed); }
  void SetBlockSize(int blockSize) { mBlockSize.store(blockSize, std::memory_order_relaxed); }
  // Counts beyond the widest layout are limited to it.
  void SetChannelConnections(int nInputs, int nOutputs);
  void SetTimeInfo(const ITimeInfo& timeInfo);

private:
  int mMaxInputs = 0;
  int mMaxOutputs = 0;
  std::atomic<double> mSampleRate{kDefaultSampleRate};
  std::atomic<int> mBlockSize{kDefaultBlockSize};
  std::atomic<int> mInputsConnected{0};
  std::atomic<int> mOutputsConnected{0};
  std::atomic<double> mTempo{ITimeInfo{}.mTempo};
  std::atomic<double> mSamplePos{0.0};
  std::atomic<bool> mTransportIsRunning{false};
  std::atomic<int> mLatency{0};
  std::atomic<int> mTailSize{0};
};

} // namespace iplug

#pragma once

#include <atomic>

// Frame of the loudness meters: the channel count and rate of the audio fed.
//
// Threads: Process runs on the audio thread and never waits. SetNumChannels and SetSampleRate
// belong to the processing set-up and never run beside Process. Reset and GetMaxInputLevel may
// run on any thread at any time.
class AutoGainBase
{
public:
  AutoGainBase(const AutoGainBase&) = delete;
  AutoGainBase& operator=(const AutoGainBase&) = delete;

  // Measures one block: channels[0..n-1] with nFrames samples each, n as set by SetNumChannels.
  void Process(double** channels, int nFrames) { ComputeInputLevel(channels, nFrames); }

  // Starts the measurement anew.
  void Reset() { ImplReset(); }

  // Channel count of the measurement that the next Reset or SetSampleRate makes.
  void SetNumChannels(int n);

  // Rate in Hz of the audio fed; makes a fresh measurement for it.
  void SetSampleRate(int rate);

  int GetNumChannels() const { return mNumChannels.load(std::memory_order_relaxed); }
  int GetSampleRate() const { return mSampleRate.load(std::memory_order_relaxed); }

  // The meter's current reading.
  virtual double GetMaxInputLevel() = 0;

protected:
  AutoGainBase() = default;
  ~AutoGainBase() = default;

  virtual void ComputeInputLevel(double** channels, int nFrames) = 0;
  virtual void ImplSetSampleRate(int rate) = 0;
  virtual void ImplReset() = 0;
  // Called by SetNumChannels once the count is stored.
  virtual void ImplSetNumChannels(int n) = 0;

  std::atomic<int> mNumChannels{0};
  std::atomic<int> mSampleRate{44100};
};

#pragma once

#include "dsp/EnvelopeFollower.h"
#include "dsp/filters/Dsp.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>

// Per-sample compressor: peak or RMS detection, feed-forward or feedback, soft knee,
// fixed make-up gain from threshold and ratio, linked or per-channel gain.
//
// Settings may arrive from the user-interface thread and the read-outs are read there:
// both travel through relaxed atomics, and process() takes the time coefficients over
// into its followers once per block.
class SimpleComp
{
public:
  static constexpr int kMaxChannels = 2;

  SimpleComp();

  void setAttack(double ms);
  void setRelease(double ms);
  void setThreshold(double db) { mThreshold.store(db, std::memory_order_relaxed); }
  void setRatio(double ratio) { mRatio.store(ratio, std::memory_order_relaxed); }
  void setKnee(double knee) { mKnee.store(knee, std::memory_order_relaxed); }
  void setRmsMode(bool on) { mRmsMode.store(on, std::memory_order_relaxed); }
  void setFeedbackMode(bool on) { mFeedbackMode.store(on, std::memory_order_relaxed); }
  void setExternalSideChain(bool external) { mExternalSideChain = external; }
  void setUnlinkSidechain(bool unlinked) { mUnlinkSidechain.store(unlinked, std::memory_order_relaxed); }
  void setDryWet(double dryWet) { mDryWet = dryWet; }
  void setSideChainFilterFreq(int hz);
  void setSampleRate(int rate);
  // Only two channels have detector state; further channels are left untouched.
  void setNumChans(int chans);

  void process(double* const* channels, int frames);

  // Gain reduction of the last block: -1 for the linked gain (channel 0's), 0 or 1 for
  // that channel, 0 dB for any other index.
  double getGR(int channel) const;
  double getInputLevelDb() const;
  double getSideChainLevelDb() const;

  // Single-precision square root from one Newton step of the inverse square root.
  static float sqrt1(float x)
  {
    const float y = std::bit_cast<float>(0x5f375a86u - (std::bit_cast<std::uint32_t>(x) >> 1));
    return 0.5f * x * y * (3.0f - x * y * y);
  }

private:
  // One-pole coefficient with a time constant of ms milliseconds.
  static double timeConstantCoefficient(int rate, double ms);

  std::atomic<double> mAttackMs{100.0};
  std::atomic<double> mReleaseMs{100.0};
  std::atomic<double> mRatio{100.0};
  std::atomic<double> mThreshold{100.0};
  std::atomic<double> mKnee{1.0};
  std::array<std::atomic<double>, kMaxChannels> mGainReduction{1.0, 1.0};
  double mDryWet = 1.0;
  std::array<double, kMaxChannels> mLastGain{1.0, 1.0};
  std::atomic<double> mInputLevel{0.0};
  std::atomic<double> mSideChainLevel{0.0};
  std::array<double, kMaxChannels> mSideChainSample{};
  int mNumChans = 2;
  std::atomic<bool> mRmsMode{false};
  std::atomic<bool> mFeedbackMode{false};
  bool mExternalSideChain = false;
  std::atomic<bool> mUnlinkSidechain{false};
  std::array<EnvelopeFollower, kMaxChannels> mEnvelope{};
  std::array<EnvelopeFollower, kMaxChannels> mRmsEnvelope{};
  Dsp::SmoothedFilterDesign<Dsp::Butterworth::Design::HighPass<2>, kMaxChannels, Dsp::DirectFormII>
      mSideChainFilter{512};
  std::atomic<int> mSampleRate{44100};
  std::atomic<double> mAttackCoef{0.0};
  std::atomic<double> mReleaseCoef{0.0};
};

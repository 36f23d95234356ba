#pragma once

#include "dsp/EnvelopeFollower.h"

#include <array>
#include <atomic>

// Input gain followed by a brick-wall limit at 1.0 with instant attack and no look-ahead.
// One linked gain for all channels; the release blends three followers (a quarter, a half
// and the whole release time) so short overshoots recover fast and dense ones slowly.
//
// Settings may arrive from the user-interface thread and the read-outs are read there:
// both travel through relaxed atomics, and process() takes the release coefficients over
// into its followers once per block.
class Limiter
{
public:
  Limiter();

  void setGain(double db);
  void setReleaseTime(double ms);
  void setTempo(double bpm);
  void setAutoRelease(bool on);
  void setSampleRate(int rate);
  void setNumChans(int chans) { mNumChans = chans; }
  void setExternalSideChain(bool external) { mExternalSideChain = external; }

  void process(double* const* channels, int frames);

  double getGainReductionDb() const;
  double getInputLevelDb() const;

private:
  static constexpr int kFollowers = 3;

  // Coefficient that lets a follower fall to 1 % of a level in ms milliseconds.
  static double fallCoefficient(int rate, double ms);
  void applyReleaseTime(double ms);
  // The followers over a stretch of frame peaks, and each frame's gain that brings the level
  // they hold down to full scale.
  void gainsFor(const double* peaks, double* gains, int length);

  std::atomic<double> mGain{1.0};
  std::atomic<double> mReleaseMs{500.0};
  std::atomic<double> mAutoRelease{0.0};
  std::atomic<double> mTempo{0.0};
  std::atomic<double> mGainReduction{1.0};
  std::atomic<double> mAutoReleaseMs{120.0};
  std::atomic<double> mInputPeak{0.0};
  bool mExternalSideChain = false;
  int mNumChans = 8;
  std::array<EnvelopeFollower, kFollowers> mEnvelopes{};
  std::atomic<int> mSampleRate{44100};
  std::array<std::atomic<double>, kFollowers> mReleaseCoefs;
};

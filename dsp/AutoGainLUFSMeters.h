#pragma once

#include "dsp/AutoGainLUFS.h"
#include "dsp/TruePeak.h"

#include <atomic>

// The four meter kinds. The three loudness kinds read LUFS (minus infinity for silence and, for
// the integrated kind, until a block passes the gate) and −100 without a measurement or when the
// library reports an error.
//
// The three loudness kinds can also read one measurement they share (made with
// kSharedLoudnessMode): restarting any of them then restarts all three.

// What a measurement that the momentary, short-term and integrated meters share must measure.
constexpr int kSharedLoudnessMode = EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM;

// Loudness over the last 400 ms.
class AutoGainLUFSMomentary final : public AutoGainLUFS
{
public:
  AutoGainLUFSMomentary();
  explicit AutoGainLUFSMomentary(LoudnessMeasurement& shared) : AutoGainLUFS(shared) {}
  ~AutoGainLUFSMomentary() = default;
  double GetMaxInputLevel() override;
};

// Loudness over the last 3 s.
class AutoGainLUFSShortTerm final : public AutoGainLUFS
{
public:
  AutoGainLUFSShortTerm();
  explicit AutoGainLUFSShortTerm(LoudnessMeasurement& shared) : AutoGainLUFS(shared) {}
  ~AutoGainLUFSShortTerm() = default;
  double GetMaxInputLevel() override;
};

// Gated loudness since the measurement was made.
class AutoGainLUFSIntegrated final : public AutoGainLUFS
{
public:
  AutoGainLUFSIntegrated();
  explicit AutoGainLUFSIntegrated(LoudnessMeasurement& shared) : AutoGainLUFS(shared) {}
  ~AutoGainLUFSIntegrated() = default;
  double GetMaxInputLevel() override;
};

// Largest true peak over the channels since the measurement was made, as a linear amplitude
// (1.0 = full scale); 0 (silence) without a measurement. Measures by itself, to the bit what
// libebur128's true-peak mode reads: the audio thread keeps the measurement and publishes the
// reading, a reset only asks the audio thread to restart and reads silence until it has.
class AutoGainLUFSTruePeak final : public AutoGainLUFS
{
public:
  AutoGainLUFSTruePeak() = default;
  ~AutoGainLUFSTruePeak() = default;
  double GetMaxInputLevel() override;

protected:
  void ComputeInputLevel(double** channels, int nFrames) override;
  void ImplSetSampleRate(int rate) override;
  void ImplReset() override;
  // The count takes effect with the next measurement made.
  void ImplSetNumChannels(int) override {}

private:
  void Publish(unsigned resets);

  // Audio thread and set-up.
  TruePeak mTruePeak;
  // Rate of the measurements made; none before the first.
  int mRate = 0;
  unsigned mResetsDone = 0;
  std::atomic<unsigned> mResetsAsked{0};
  // The reading and the reset it follows.
  std::atomic<double> mPublishedPeak{0.0};
  std::atomic<unsigned> mPublishedAfter{0};
};

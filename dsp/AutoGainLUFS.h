#pragma once

#include "dsp/AutoGainBase.h"
#include "dsp/LoudnessMeasurement.h"

#include <memory>

// A loudness meter reading a libebur128 measurement: its own, or one it shares with the other
// meters of a signal, so that the signal is weighted and windowed once for all of them. A kind
// that measures by itself (true peak) has none and overrides the measuring operations.
class AutoGainLUFS : public AutoGainBase
{
public:
  // Never on the audio thread: see LoudnessMeasurement::PrepareSpares.
  void PrepareSpares()
  {
    if (mMeasurement)
      mMeasurement->PrepareSpares();
  }

protected:
  AutoGainLUFS() = default;
  // Keeps a measurement of its own with these libebur128 mode bits and feeds it.
  explicit AutoGainLUFS(int mode);
  // Reads, sets up and restarts a shared measurement but leaves feeding it to its owner.
  explicit AutoGainLUFS(LoudnessMeasurement& shared) : mMeasurement(&shared) {}
  ~AutoGainLUFS() = default;

  void ComputeInputLevel(double** channels, int nFrames) override;
  void ImplSetSampleRate(int rate) override { mMeasurement->SetSampleRate(rate); }
  void ImplReset() override { mMeasurement->Restart(); }
  void ImplSetNumChannels(int n) override { mMeasurement->SetNumChannels(n); }

  // Runs read on the measurement's current state; noState when there is none.
  template <typename Reader>
  double ReadState(double noState, Reader read)
  {
    return mMeasurement->Read(noState, read);
  }
  // The measurement's short-term loudness; noReading when there is none.
  double ReadShortTerm(double noReading) { return mMeasurement->ReadShortTerm(noReading); }

private:
  std::unique_ptr<LoudnessMeasurement> mOwned;
  LoudnessMeasurement* mMeasurement = nullptr;
};

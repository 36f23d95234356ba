#pragma once

#include "dsp/TruePeak.h"

#include <ebur128.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kl::host
{

// What a loudness report shows of one signal. A reading is absent where the signal was silent
// (the measure has no finite value then).
struct LoudnessReading
{
  std::optional<double> momentary;  // LUFS, last 400 ms
  std::optional<double> shortTerm;  // LUFS, last 3 s
  std::optional<double> integrated; // LUFS, gated, whole signal
  std::optional<double> truePeak;   // dBTP, loudest channel
};

// EBU R128 measurement of an interleaved stream, as the host sees it going in or coming out. A
// channel count or rate the measurement does not support reads as silence, and so does a sample
// that is not a finite number. A finite sample too loud for the loudness sums counts in them at a
// bound far above any real signal, and in the true peak as it is. Throws std::bad_alloc when a
// mono or stereo measurement at a rate the host plays cannot be made.
class LoudnessMeter
{
public:
  LoudnessMeter(int channels, int sampleRate);
  ~LoudnessMeter();
  LoudnessMeter(const LoudnessMeter&) = delete;
  LoudnessMeter& operator=(const LoudnessMeter&) = delete;

  void add(const double* interleaved, int64_t frames);
  LoudnessReading reading() const;

private:
  ebur128_state* mState = nullptr;
  // The library's true peak to the bit, at a fraction of its cost.
  TruePeak mTruePeak;
  int mChannels = 0;
  std::vector<double> mMeasuredCopy;
};

} // namespace kl::host

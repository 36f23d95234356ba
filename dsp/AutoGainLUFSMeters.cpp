#include "dsp/AutoGainLUFSMeters.h"

#include <algorithm>

namespace
{
constexpr double kNoReading = -100.0;

template <typename Loudness>
double ReadLoudness(ebur128_state& state, Loudness loudness)
{
  double value = kNoReading; // the library leaves it untouched on error
  loudness(&state, &value);
  return value;
}
}

AutoGainLUFSMomentary::AutoGainLUFSMomentary() : AutoGainLUFS(EBUR128_MODE_M | EBUR128_MODE_HISTOGRAM) {}

double AutoGainLUFSMomentary::GetMaxInputLevel()
{
  return ReadState(kNoReading, [](ebur128_state& s) { return ReadLoudness(s, ebur128_loudness_momentary); });
}

AutoGainLUFSShortTerm::AutoGainLUFSShortTerm() : AutoGainLUFS(EBUR128_MODE_S) {}

double AutoGainLUFSShortTerm::GetMaxInputLevel()
{
  return ReadState(kNoReading, [](ebur128_state& s) { return ReadLoudness(s, ebur128_loudness_shortterm); });
}

AutoGainLUFSIntegrated::AutoGainLUFSIntegrated() : AutoGainLUFS(EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM) {}

double AutoGainLUFSIntegrated::GetMaxInputLevel()
{
  return ReadState(kNoReading, [](ebur128_state& s) { return ReadLoudness(s, ebur128_loudness_global); });
}

AutoGainLUFSTruePeak::AutoGainLUFSTruePeak() : AutoGainLUFS(EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM) {}

double AutoGainLUFSTruePeak::GetMaxInputLevel()
{
  // Without a measurement the reading is silence: −100 would show as +40 dB once converted.
  return ReadState(0.0, [](ebur128_state& s) {
    double largest = 0.0;
    for (unsigned ch = 0; ch < s.channels; ++ch)
    {
      double peak = 0.0;
      if (ebur128_true_peak(&s, ch, &peak) == EBUR128_SUCCESS)
        largest = std::max(largest, peak);
    }
    return largest;
  });
}

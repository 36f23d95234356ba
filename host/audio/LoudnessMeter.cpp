/*
 * Feeds interleaved samples to libebur128 for momentary, short-term and integrated loudness and to
 * TruePeak for the peak, then turns their results into optional readings. A null mState, left when
 * libebur128 refuses the channel count or rate, makes add do nothing and makes reading return
 * every field empty.
 */
#include "host/audio/LoudnessMeter.h"

#include "dsp/MeasuredSample.h"
#include "host/audio/SampleRateRange.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace kl::host
{

namespace
{

std::optional<double> finite(double value)
{
  // An infinite or NaN result, as a silent signal gives, becomes an empty reading.
  return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

template <typename Measure>
std::optional<double> measured(ebur128_state* state, Measure measure)
{
  double value = 0.0;
  return measure(state, &value) == EBUR128_SUCCESS ? finite(value) : std::nullopt;
}

} // namespace

LoudnessMeter::LoudnessMeter(int channels, int sampleRate)
  : mState(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate),
                        EBUR128_MODE_S | EBUR128_MODE_I))
  , mChannels(channels)
{
  // A failed init counts as lack of memory only for mono or stereo at a playable rate. Any other
  // stream stays unmeasured with a null state.
  const bool supported = channels >= 1 && channels <= 2 && sampleRate >= kLowestSampleRate && sampleRate <= kHighestSampleRate;
  if (!mState && supported)
    throw std::bad_alloc();
  mTruePeak.SetUp(channels, sampleRate);
  // A single channel is measured as the centre speaker.
  if (mState && channels == 1)
    ebur128_set_channel(mState, 0, EBUR128_CENTER);
}

LoudnessMeter::~LoudnessMeter()
{
  if (mState)
    ebur128_destroy(&mState);
}

void LoudnessMeter::add(const double* interleaved, int64_t frames)
{
  if (!mState || frames <= 0)
    return;
  // The true peak takes any finite sample and counts the others as silence itself.
  mTruePeak.Add(interleaved, static_cast<int>(frames));
  const auto samples = static_cast<size_t>(frames) * static_cast<size_t>(mChannels);
  const auto measuredAsItIs = [](double x) { return std::fabs(x) <= kLoudestMeasuredSample; };
  // The copy is made only when some sample lies beyond kLoudestMeasuredSample, so ordinary blocks
  // reach libebur128 as given. mMeasuredCopy keeps its capacity from call to call.
  if (!std::all_of(interleaved, interleaved + samples, measuredAsItIs))
  {
    mMeasuredCopy.resize(samples);
    std::transform(interleaved, interleaved + samples, mMeasuredCopy.begin(), MeasuredSample);
    interleaved = mMeasuredCopy.data();
  }
  ebur128_add_frames_double(mState, interleaved, static_cast<size_t>(frames));
}

LoudnessReading LoudnessMeter::reading() const
{
  LoudnessReading reading;
  if (!mState)
    return reading;
  reading.momentary = measured(mState, ebur128_loudness_momentary);
  reading.shortTerm = measured(mState, ebur128_loudness_shortterm);
  reading.integrated = measured(mState, ebur128_loudness_global);
  double peak = 0.0;
  // The loudest channel's linear peak becomes dBTP; e.g. 0.5 gives 20·log10(0.5), about -6.02. A
  // zero peak stays empty instead of minus infinity.
  for (int c = 0; c < mTruePeak.GetNumChannels(); ++c)
    peak = std::max(peak, mTruePeak.GetPeak(c));
  reading.truePeak = peak > 0.0 ? finite(20.0 * std::log10(peak)) : std::nullopt;
  return reading;
}

} // namespace kl::host

#include "dsp/Limiter.h"

#include "dsp/Decibels.h"
#include "dsp/EnvelopeFollowerPair.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Fractions of the release time given to the three followers, fastest first.
constexpr std::array<double, 3> kReleaseShares{0.25, 0.5, 1.0};
// Weight of the two slower followers: they hold the gain only while the fast one has
// fallen about 10.5 dB below them.
constexpr double kSlowWeight = 0.3;
// Frames each pass of process() runs over before the next pass takes them.
constexpr int kStretch = 256;
} // namespace

Limiter::Limiter()
{
  applyReleaseTime(mReleaseMs.load(std::memory_order_relaxed));
}

double Limiter::fallCoefficient(int rate, double ms)
{
  const double samples = rate * ms * 0.001;
  // A zero time is an instant follower; computing it as pow(0.01, 1/0) would lean on
  // IEEE infinities, and a negative time would make the follower diverge.
  if (!(samples > 0.0))
    return 0.0;
  return std::pow(0.01, 1.0 / samples);
}

void Limiter::applyReleaseTime(double ms)
{
  const int rate = mSampleRate.load(std::memory_order_relaxed);
  for (int k = 0; k < kFollowers; ++k)
    mReleaseCoefs[k].store(fallCoefficient(rate, kReleaseShares[k] * ms), std::memory_order_relaxed);
}

void Limiter::setGain(double db)
{
  mGain.store(dbToLinear(db), std::memory_order_relaxed);
}

void Limiter::setReleaseTime(double ms)
{
  mReleaseMs.store(ms, std::memory_order_relaxed);
  if (mAutoRelease.load(std::memory_order_relaxed) == 0.0)
    applyReleaseTime(ms);
}

void Limiter::setTempo(double bpm)
{
  // Without a positive tempo there is no note length to release over.
  if (!(bpm > 0.0) || !std::isfinite(bpm) || bpm == mTempo.load(std::memory_order_relaxed))
    return;
  mTempo.store(bpm, std::memory_order_relaxed);
  const double sixteenthMs = 60000.0 / bpm * 0.25;
  mAutoReleaseMs.store(sixteenthMs, std::memory_order_relaxed);
  if (mAutoRelease.load(std::memory_order_relaxed) == 1.0)
    applyReleaseTime(sixteenthMs);
}

void Limiter::setAutoRelease(bool on)
{
  mAutoRelease.store(on ? 1.0 : 0.0, std::memory_order_relaxed);
  applyReleaseTime(on ? mAutoReleaseMs.load(std::memory_order_relaxed)
                      : mReleaseMs.load(std::memory_order_relaxed));
}

void Limiter::setSampleRate(int rate)
{
  mSampleRate.store(rate, std::memory_order_relaxed);
  for (auto& follower : mEnvelopes)
  {
    follower.mSampleRate = rate;
    follower.mAttackCoef = 0.0;
  }
  // Every follower gets the whole release time until setAutoRelease restores the split.
  const double coef = fallCoefficient(rate, mReleaseMs.load(std::memory_order_relaxed));
  for (auto& releaseCoef : mReleaseCoefs)
    releaseCoef.store(coef, std::memory_order_relaxed);
}

void Limiter::process(double* const* channels, int frames)
{
  for (int k = 0; k < kFollowers; ++k)
    mEnvelopes[k].mReleaseCoef = mReleaseCoefs[k].load(std::memory_order_relaxed);

  double gainReduction = 1.0;
  double inputPeak = 0.0;
  const int n = mNumChans;
  const int firstDetector = mExternalSideChain ? n : 0;
  const double inputGain = mGain.load(std::memory_order_relaxed);
  // Each pass runs over a stretch of frames: the input gain and the frames' peaks, the followers
  // (the only pass that goes frame by frame), the gains, and their application.
  for (int start = 0; start < frames; start += kStretch)
  {
    const int length = std::min(kStretch, frames - start);
    std::array<double, kStretch> peaks{};
    for (int k = firstDetector; k < firstDetector + n; ++k)
    {
      double* samples = channels[k] + start;
      for (int i = 0; i < length; ++i)
      {
        samples[i] *= inputGain;
        peaks[i] = std::max(peaks[i], std::abs(samples[i]));
      }
    }
    inputPeak = VectorPeak(peaks.data(), length, inputPeak);

    std::array<double, kStretch> gains;
    gainsFor(peaks.data(), gains.data(), length);
    gainReduction = VectorMinimum(gains.data(), length, gainReduction);

    for (int c = 0; c < n; ++c)
    {
      double* samples = channels[c] + start;
      for (int i = 0; i < length; ++i)
        samples[i] *= gains[i];
    }
  }
  mGainReduction.store(gainReduction, std::memory_order_relaxed);
  mInputPeak.store(inputPeak, std::memory_order_relaxed);
}

void Limiter::gainsFor(const double* peaks, double* gains, int length)
{
  auto& [fast, medium, slow] = mEnvelopes;
#if defined(__SSE2__)
  // The followers never sit below the peak, except by a rounding step; taking the peak in as
  // well keeps the ceiling exact, and a peak of inf (whose follower resets) mutes the frame
  // instead of letting the other channels through unlimited.
  //
  // The fast and medium followers side by side in one vector, the slow one in both lanes of
  // another; the weights put the three and the peak where one maximum finds the largest.
  EnvelopeFollowerPair fastAndMedium(fast, medium);
  EnvelopeFollowerPair slowTwice(slow, slow);
  const __m128d weights = _mm_set_pd(kSlowWeight, 1.0);
  const __m128d slowWeight = _mm_set1_pd(kSlowWeight);
  const __m128d one = _mm_set1_pd(1.0);
  for (int i = 0; i < length; ++i)
  {
    const __m128d peak = _mm_set1_pd(peaks[i]);
    const __m128d e12 = _mm_mul_pd(fastAndMedium.process(peak), weights);
    const __m128d e3 = _mm_mul_pd(slowTwice.process(peak), slowWeight);
    const __m128d largest = _mm_max_pd(_mm_max_pd(e12, e3), peak);
    const __m128d detector = _mm_max_sd(largest, _mm_unpackhi_pd(largest, largest));
    // 1 / max(detector, 1) is the gain without a branch on the detector.
    gains[i] = _mm_cvtsd_f64(_mm_div_sd(one, _mm_max_sd(detector, one)));
  }
  fastAndMedium.storeTo(fast, medium);
  EnvelopeFollower unused;
  slowTwice.storeTo(slow, unused);
#else
  for (int i = 0; i < length; ++i)
  {
    const double e1 = fast.process(peaks[i]);
    const double e2 = medium.process(peaks[i]);
    const double e3 = slow.process(peaks[i]);
    const double detector = std::max({kSlowWeight * e3, kSlowWeight * e2, e1, peaks[i]});
    gains[i] = detector > 1.0 ? 1.0 / detector : 1.0;
  }
#endif
}

double Limiter::getGainReductionDb() const
{
  return linearToDb(mGainReduction.load(std::memory_order_relaxed));
}

double Limiter::getInputLevelDb() const
{
  return linearToDb(mInputPeak.load(std::memory_order_relaxed));
}

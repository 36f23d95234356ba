#include "dsp/Limiter.h"

#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>

namespace
{
// Fractions of the release time given to the three followers, fastest first.
constexpr std::array<double, 3> kReleaseShares{0.25, 0.5, 1.0};
// Weight of the two slower followers: they hold the gain only while the fast one has
// fallen about 10.5 dB below them.
constexpr double kSlowWeight = 0.3;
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
  if (frames > 0)
  {
    const int n = mNumChans;
    const int firstDetector = mExternalSideChain ? n : 0;
    const double inputGain = mGain.load(std::memory_order_relaxed);
    auto& [fast, medium, slow] = mEnvelopes;
    for (int i = 0; i < frames; ++i)
    {
      double peak = 0.0;
      for (int k = firstDetector; k < firstDetector + n; ++k)
      {
        double& sample = channels[k][i];
        sample *= inputGain;
        peak = std::max(peak, std::abs(sample));
      }
      inputPeak = std::max(inputPeak, peak);

      const double e1 = fast.process(peak);
      const double e2 = medium.process(peak);
      const double e3 = slow.process(peak);
      // The followers never sit below the peak, except by a rounding step; taking the peak
      // in as well keeps the ceiling exact, and a peak of inf (whose follower resets) mutes
      // the frame instead of letting the other channels through unlimited.
      const double detector =
          std::max({kSlowWeight * e3, kSlowWeight * e2, e1, peak});
      const double gain = detector > 1.0 ? 1.0 / detector : 1.0;

      for (int c = 0; c < n; ++c)
        channels[c][i] *= gain;
      gainReduction = std::min(gainReduction, gain);
    }
  }
  mGainReduction.store(gainReduction, std::memory_order_relaxed);
  mInputPeak.store(inputPeak, std::memory_order_relaxed);
}

double Limiter::getGainReductionDb() const
{
  return linearToDb(mGainReduction.load(std::memory_order_relaxed));
}

double Limiter::getInputLevelDb() const
{
  return linearToDb(mInputPeak.load(std::memory_order_relaxed));
}

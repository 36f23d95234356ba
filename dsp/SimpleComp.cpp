#include "dsp/SimpleComp.h"

#include "dsp/Decibels.h"
#include "dsp/EnvelopeFollowerPair.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr double kRmsWindowMs = 82.5;
constexpr double kSideChainFilterOffHz = 20.0;
// Frames each stage of the feed-forward path runs over before the next stage takes them.
constexpr int kStretch = 256;

// The static curve for one block; the gain computer runs per sample from it.
struct GainCurve
{
  double threshold;
  double width;
  double kneeLow;
  double kneeHigh;
  double slope;
  // Envelopes up to this level get exactly unity gain, so log and exp can be skipped.
  double unityBelow;

  GainCurve(double thresholdDb, double ratio, double knee)
    : threshold(thresholdDb), width(-thresholdDb * knee), kneeLow(thresholdDb - 0.5 * width),
      kneeHigh(thresholdDb + 0.5 * width), slope(1.0 - 1.0 / ratio)
  {
    // Ratio 1 never compresses; the formula would meet 0 x inf at a silent envelope.
    if (slope == 0.0)
      unityBelow = std::numeric_limits<double>::infinity();
    else if (slope > 0.0)
      // Below the lower knee edge (or a hard threshold) the gain is 0 dB; the margin keeps
      // rounding in the dB conversion from moving a level across the edge.
      unityBelow = dbToLinear(std::min(kneeLow, threshold)) * (1.0 - 1e-9);
    else
      unityBelow = -1.0;
  }

  // A ratio of 1 or more never raises the gain as the level rises.
  bool fallsWithLevel() const { return slope >= 0.0; }

  double gainFor(double envelope) const
  {
    if (envelope <= unityBelow)
      return 1.0;
    return dbToLinear(gainDbAt(linearToDb(envelope)));
  }

  // gainFor over a stretch, its logarithms and exponentials in vector lanes.
  void gainsFor(const double* envelopes, double* gains, int n) const
  {
    VectorLog(envelopes, gains, n);
    int i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2)
      _mm_storeu_pd(gains + i, _mm_mul_pd(gainDbAt(_mm_mul_pd(_mm_set1_pd(kExponentToDb), _mm_loadu_pd(gains + i))),
                                          _mm_set1_pd(kDbToExponent)));
#endif
    for (; i < n; ++i)
      gains[i] = gainDbAt(kExponentToDb * gains[i]) * kDbToExponent;
    VectorExp(gains, gains, n);
    i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2)
    {
      const __m128d unity = _mm_cmple_pd(_mm_loadu_pd(envelopes + i), _mm_set1_pd(unityBelow));
      _mm_storeu_pd(gains + i, _mm_or_pd(_mm_and_pd(unity, _mm_set1_pd(1.0)),
                                         _mm_andnot_pd(unity, _mm_loadu_pd(gains + i))));
    }
#endif
    for (; i < n; ++i)
      if (envelopes[i] <= unityBelow)
        gains[i] = 1.0;
  }

  double gainDbAt(double level) const
  {
    if (width > 0.0 && level > kneeLow && level < kneeHigh)
      return slope * ((level - kneeLow) / width * 0.5) * (kneeLow - level);
    return std::min(slope * (threshold - level), 0.0);
  }

#if defined(__SSE2__)
  // gainDbAt on two levels, both branches worked out and one kept in each lane: noise around
  // the knee would make a branch a coin toss.
  __m128d gainDbAt(__m128d level) const
  {
    const __m128d low = _mm_set1_pd(kneeLow);
    const __m128d inKnee = _mm_and_pd(_mm_cmpgt_pd(level, low), _mm_cmplt_pd(level, _mm_set1_pd(kneeHigh)));
    // minpd(0, x) gives x when x is NaN, as std::min(x, 0.0) does.
    const __m128d above =
        _mm_min_pd(_mm_setzero_pd(), _mm_mul_pd(_mm_set1_pd(slope), _mm_sub_pd(_mm_set1_pd(threshold), level)));
    if (!(width > 0.0) || _mm_movemask_pd(inKnee) == 0)
      return above;
    const __m128d inside = _mm_mul_pd(
        _mm_mul_pd(_mm_set1_pd(slope),
                   _mm_mul_pd(_mm_div_pd(_mm_sub_pd(level, low), _mm_set1_pd(width)), _mm_set1_pd(0.5))),
        _mm_sub_pd(low, level));
    return _mm_or_pd(_mm_and_pd(inKnee, inside), _mm_andnot_pd(inKnee, above));
  }
#endif
};

#if defined(__SSE2__)
// SimpleComp::sqrt1 on the two lanes, the float arithmetic in the same order.
__m128d sqrt1Lanes(__m128d meanSquare)
{
  const __m128d clamped = _mm_min_pd(_mm_set1_pd(double{std::numeric_limits<float>::max()}), meanSquare);
  const __m128 x = _mm_cvtpd_ps(clamped);
  const __m128 y = _mm_castsi128_ps(
      _mm_sub_epi32(_mm_set1_epi32(0x5f375a86), _mm_srli_epi32(_mm_castps_si128(x), 1)));
  const __m128 xy = _mm_mul_ps(x, y);
  const __m128 root = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), x), y),
                                 _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(xy, y)));
  return _mm_cvtps_pd(root);
}
#endif
} // namespace

SimpleComp::SimpleComp()
{
  setAttack(mAttackMs.load(std::memory_order_relaxed));
  setRelease(mReleaseMs.load(std::memory_order_relaxed));
  const double rmsCoef = timeConstantCoefficient(mSampleRate.load(std::memory_order_relaxed), kRmsWindowMs);
  for (auto& follower : mRmsEnvelope)
  {
    follower.mAttackCoef = rmsCoef;
    follower.mReleaseCoef = rmsCoef;
  }
  Dsp::Params params;
  params[0] = 44100;
  params[1] = 2;
  params[2] = kSideChainFilterOffHz;
  mSideChainFilter.setParams(params);
}

double SimpleComp::timeConstantCoefficient(int rate, double ms)
{
  const double samples = rate * ms / 1000.0;
  // A zero time means no smoothing; exp(-1 / 0) would lean on IEEE infinities.
  if (!(samples > 0.0))
    return 0.0;
  return std::exp(-1.0 / samples);
}

void SimpleComp::setAttack(double ms)
{
  mAttackMs.store(ms, std::memory_order_relaxed);
  mAttackCoef.store(timeConstantCoefficient(mSampleRate.load(std::memory_order_relaxed), ms),
                    std::memory_order_relaxed);
}

void SimpleComp::setRelease(double ms)
{
  mReleaseMs.store(ms, std::memory_order_relaxed);
  mReleaseCoef.store(timeConstantCoefficient(mSampleRate.load(std::memory_order_relaxed), ms),
                     std::memory_order_relaxed);
}

void SimpleComp::setSideChainFilterFreq(int hz)
{
  mSideChainFilter.setParamById(Dsp::idFrequency, hz);
}

void SimpleComp::setSampleRate(int rate)
{
  mSampleRate.store(rate, std::memory_order_relaxed);
  for (auto& follower : mEnvelope)
    follower.mSampleRate = rate;
  setAttack(mAttackMs.load(std::memory_order_relaxed));
  setRelease(mReleaseMs.load(std::memory_order_relaxed));

  const double rmsCoef = timeConstantCoefficient(rate, kRmsWindowMs);
  for (auto& follower : mRmsEnvelope)
  {
    follower.mSampleRate = rate;
    follower.mAttackCoef = rmsCoef;
    follower.mReleaseCoef = rmsCoef;
  }
  mSideChainFilter.setParamById(Dsp::idSampleRate, rate);
}

void SimpleComp::setNumChans(int chans)
{
  mNumChans = std::clamp(chans, 0, kMaxChannels);
}

void SimpleComp::process(double* const* channels, int frames)
{
  const double threshold = mThreshold.load(std::memory_order_relaxed);
  const double ratio = mRatio.load(std::memory_order_relaxed);
  const GainCurve curve(threshold, ratio, mKnee.load(std::memory_order_relaxed));
  std::array<double, kMaxChannels> gainReduction{1.0, 1.0};
  double inputLevel = 0.0;
  double sideChainLevel = 0.0;

  if (frames > 0)
  {
    // State lives in locals for the block: writes to the channel buffers could otherwise
    // alias it and force a memory round trip per sample.
    auto envelope = mEnvelope;
    auto rmsEnvelope = mRmsEnvelope;
    auto lastGain = mLastGain;
    auto sideChainSample = mSideChainSample;
    for (auto& follower : envelope)
    {
      follower.mAttackCoef = mAttackCoef.load(std::memory_order_relaxed);
      follower.mReleaseCoef = mReleaseCoef.load(std::memory_order_relaxed);
    }
    // Fixed make-up of |T / R| / 2 dB, so a heavier setting does not simply sound quieter.
    const double makeUp = ratio == 1.0 ? 1.0 : dbToLinear(std::abs(threshold / ratio) * 0.5);
    const bool rms = mRmsMode.load(std::memory_order_relaxed);
    const bool feedback = mFeedbackMode.load(std::memory_order_relaxed);
    const bool unlinked = mUnlinkSidechain.load(std::memory_order_relaxed);
    const bool filterOn =
        mSideChainFilter.getParam(mSideChainFilter.findParamId(Dsp::idFrequency)) > kSideChainFilterOffHz;
    const int n = mNumChans;
    const int detectorOffset = mExternalSideChain ? n : 0;
    std::array<double*, kMaxChannels> sideChain{&sideChainSample[0], &sideChainSample[1]};

    // One step of a channel's followers on its detector sample.
    const auto follow = [&](int c, double detector) {
      if (rms)
      {
        // The follower keeps its envelope finite; the clamp keeps the float cast defined.
        const double meanSquare = rmsEnvelope[c].process(detector * detector);
        detector = sqrt1(static_cast<float>(std::min(meanSquare, double{std::numeric_limits<float>::max()})));
      }
      const double level = envelope[c].process(std::abs(detector));
      sideChainLevel = std::max(sideChainLevel, level);
      return level;
    };

    // Feeding the gain forward, nothing ties one sample's gain to the next sample's detector:
    // each stage runs over a stretch of the block on its own, in loops the compiler keeps tight.
    // Feedback, and a single channel (whose idle detector slot the side-chain filter keeps
    // refiltering), take one sample through every stage at a time.
    if (!feedback && n == kMaxChannels)
    {
      for (int start = 0; start < frames; start += kStretch)
      {
        const int length = std::min(kStretch, frames - start);
        std::array<const double*, kMaxChannels> detectors{};
        std::array<std::array<double, kStretch>, kMaxChannels> filtered;
        for (int c = 0; c < n; ++c)
        {
          inputLevel = VectorPeak(channels[c] + start, length, inputLevel);
          detectors[c] = channels[detectorOffset + c] + start;
        }
        if (filterOn)
        {
          std::array<double*, kMaxChannels> filteredPtrs{filtered[0].data(), filtered[1].data()};
          for (int c = 0; c < n; ++c)
          {
            std::copy_n(detectors[c], length, filteredPtrs[c]);
            detectors[c] = filteredPtrs[c];
          }
          mSideChainFilter.process(length, filteredPtrs.data());
        }
        for (int c = 0; c < n; ++c)
          sideChainSample[c] = detectors[c][length - 1];

        std::array<std::array<double, kStretch>, kMaxChannels> envelopes;
#if defined(__SSE2__)
        // Both channels' followers in the two lanes of a vector.
        EnvelopeFollowerPair levels(envelope[0], envelope[1]);
        EnvelopeFollowerPair meanSquares(rmsEnvelope[0], rmsEnvelope[1]);
        __m128d louderLevel = _mm_setzero_pd();
        for (int i = 0; i < length; ++i)
        {
          __m128d detector = _mm_set_pd(detectors[1][i], detectors[0][i]);
          if (rms)
            detector = sqrt1Lanes(meanSquares.process(_mm_mul_pd(detector, detector)));
          const __m128d level = levels.process(_mm_andnot_pd(_mm_set1_pd(-0.0), detector));
          louderLevel = _mm_max_pd(louderLevel, level);
          _mm_storel_pd(&envelopes[0][i], level);
          _mm_storeh_pd(&envelopes[1][i], level);
        }
        levels.storeTo(envelope[0], envelope[1]);
        meanSquares.storeTo(rmsEnvelope[0], rmsEnvelope[1]);
        sideChainLevel = std::max({sideChainLevel, _mm_cvtsd_f64(louderLevel),
                                   _mm_cvtsd_f64(_mm_unpackhi_pd(louderLevel, louderLevel))});
#else
        for (int i = 0; i < length; ++i)
          for (int c = 0; c < n; ++c)
            envelopes[c][i] = follow(c, detectors[c][i]);
#endif

        std::array<std::array<double, kStretch>, kMaxChannels> gains;
        // Linked channels read one array of gains.
        std::array<const double*, kMaxChannels> gainsOf{gains[0].data(), gains[unlinked ? 1 : 0].data()};
        if (!unlinked && curve.fallsWithLevel())
        {
          std::array<double, kStretch> louder;
          for (int i = 0; i < length; ++i)
            louder[i] = std::max(envelopes[0][i], envelopes[1][i]);
          curve.gainsFor(louder.data(), gains[0].data(), length);
        }
        else
        {
          for (int c = 0; c < n; ++c)
            curve.gainsFor(envelopes[c].data(), gains[c].data(), length);
          if (!unlinked)
            for (int i = 0; i < length; ++i)
              gains[0][i] = std::min(gains[0][i], gains[1][i]);
        }

        for (int c = 0; c < n; ++c)
        {
          double* output = channels[c] + start;
          const double* gain = gainsOf[c];
          gainReduction[c] = VectorMinimum(gain, length, gainReduction[c]);
          for (int i = 0; i < length; ++i)
            output[i] *= gain[i] * makeUp;
          lastGain[c] = gain[length - 1];
        }
      }
    }
    else
    {
      for (int i = 0; i < frames; ++i)
      {
        for (int c = 0; c < n; ++c)
        {
          double& sample = channels[c][i];
          inputLevel = std::max(inputLevel, std::abs(sample));
          if (feedback)
            sample *= lastGain[c];
          sideChainSample[c] = channels[detectorOffset + c][i];
        }

        if (filterOn)
          mSideChainFilter.process(1, sideChain.data());

        std::array<double, kMaxChannels> envelopes{0.0, 0.0};
        for (int c = 0; c < n; ++c)
        {
          envelopes[c] = follow(c, sideChainSample[c]);
        }

        std::array<double, kMaxChannels> gains{1.0, 1.0};
        if (!unlinked && curve.fallsWithLevel())
        {
          // The smaller of the two gains is the louder envelope's: one curve evaluation.
          gains.fill(curve.gainFor(std::max(envelopes[0], envelopes[1])));
        }
        else
        {
          for (int c = 0; c < n; ++c)
            gains[c] = curve.gainFor(envelopes[c]);
          if (!unlinked)
            gains.fill(std::min(gains[0], gains[1]));
        }

        for (int c = 0; c < n; ++c)
        {
          const double gain = gains[c];
          gainReduction[c] = std::min(gainReduction[c], gain);
          channels[c][i] *= feedback ? makeUp : gain * makeUp;
          lastGain[c] = gain;
        }
      }
    }
    mEnvelope = envelope;
    mRmsEnvelope = rmsEnvelope;
    mLastGain = lastGain;
    mSideChainSample = sideChainSample;
  }

  for (int c = 0; c < kMaxChannels; ++c)
    mGainReduction[c].store(gainReduction[c], std::memory_order_relaxed);
  mInputLevel.store(inputLevel, std::memory_order_relaxed);
  mSideChainLevel.store(sideChainLevel, std::memory_order_relaxed);
}

double SimpleComp::getGR(int channel) const
{
  if (channel == -1)
    channel = 0;
  if (channel < 0 || channel >= kMaxChannels)
    return 0.0;
  return linearToDb(mGainReduction[channel].load(std::memory_order_relaxed));
}

double SimpleComp::getInputLevelDb() const
{
  return linearToDb(mInputLevel.load(std::memory_order_relaxed));
}

double SimpleComp::getSideChainLevelDb() const
{
  return linearToDb(mSideChainLevel.load(std::memory_order_relaxed));
}

/*
 * The loudness kinds read through lambdas that call a libebur128 loudness function on the
 * measurement's state. The true-peak kind hands resets over through counters. ImplReset bumps
 * mResetsAsked, and the audio thread rebuilds its TruePeak when that differs from mResetsDone.
 * Publish then stores the peak, followed by the reset count it follows.
 */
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
  return ReadShortTerm(kNoReading);
}

AutoGainLUFSIntegrated::AutoGainLUFSIntegrated() : AutoGainLUFS(EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM) {}

double AutoGainLUFSIntegrated::GetMaxInputLevel()
{
  return ReadState(kNoReading, [](ebur128_state& s) { return ReadLoudness(s, ebur128_loudness_global); });
}

double AutoGainLUFSTruePeak::GetMaxInputLevel()
{
  // A reset not yet taken up by the audio thread reads as its fresh measurement: silence.
  const unsigned asked = mResetsAsked.load(std::memory_order_acquire);
  if (mPublishedAfter.load(std::memory_order_acquire) != asked)
    return 0.0;
  return mPublishedPeak.load(std::memory_order_acquire);
}

void AutoGainLUFSTruePeak::ComputeInputLevel(double** channels, int nFrames)
{
  // An empty block neither takes up a pending reset nor publishes.
  if (nFrames <= 0)
    return;
  const unsigned resets = mResetsAsked.load(std::memory_order_acquire);
  if (resets != mResetsDone)
  {
    // Made anew, for the channel count set since.
    mTruePeak.SetUp(GetNumChannels(), mRate);
    // Storing the count, rather than adding one, folds several resets asked between blocks into
    // one rebuild.
    mResetsDone = resets;
  }
  mTruePeak.Add(channels, nFrames);
  Publish(resets);
}

void AutoGainLUFSTruePeak::ImplSetSampleRate(int rate)
{
  mRate = rate;
  mTruePeak.SetUp(GetNumChannels(), mRate);
  // The set-up here is itself a fresh measurement, so every reset asked so far counts as done.
  mResetsDone = mResetsAsked.load(std::memory_order_acquire);
  Publish(mResetsDone);
}

void AutoGainLUFSTruePeak::ImplReset()
{
  mResetsAsked.fetch_add(1, std::memory_order_acq_rel);
}

void AutoGainLUFSTruePeak::Publish(unsigned resets)
{
  double largest = 0.0;
  for (int ch = 0; ch < mTruePeak.GetNumChannels(); ++ch)
    largest = std::max(largest, mTruePeak.GetPeak(ch));
  mPublishedPeak.store(largest, std::memory_order_release);
  // This is stored after the peak, so a reader that matches this count sees a reading from this
  // publish or a later one.
  mPublishedAfter.store(resets, std::memory_order_release);
}

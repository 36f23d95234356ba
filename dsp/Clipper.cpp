#include "dsp/Clipper.h"

#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>

void Clipper::setGain(double db)
{
  mGain.store(dbToLinear(db), std::memory_order_relaxed);
}

void Clipper::process(double* const* channels, int frames)
{
  double gainReduction = 1.0;
  double inputPeak = 0.0;
  if (mNumChans >= 1 && frames >= 1)
  {
    const double gain = mGain.load(std::memory_order_relaxed);
    const bool soft = mSoftClip.load(std::memory_order_relaxed);
    for (int c = 0; c < mNumChans; ++c)
    {
      double* samples = channels[c];
      for (int i = 0; i < frames; ++i)
      {
        const double a = gain * samples[i];
        // The running peak goes first so that a NaN sample neither becomes it nor resets it.
        inputPeak = std::max(inputPeak, std::abs(a));
        const double y = soft ? std::tanh(a) : std::max(std::min(a, 1.0), -1.0);
        samples[i] = y;
        // Only the positive half counts, so a block of negative samples reads no reduction.
        if (a > 0.0)
          gainReduction = std::min(gainReduction, y / a);
      }
    }
  }
  mGainReduction.store(gainReduction, std::memory_order_relaxed);
  mInputPeak.store(inputPeak, std::memory_order_relaxed);
}

double Clipper::getGainReductionDb() const
{
  return linearToDb(mGainReduction.load(std::memory_order_relaxed));
}

double Clipper::getInputLevelDb() const
{
  return linearToDb(mInputPeak.load(std::memory_order_relaxed));
}

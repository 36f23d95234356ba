#include "dsp/Clipper.h"

#include "dsp/Decibels.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <array>

namespace
{
// Frames scaled, shaped and measured in turn, each pass a loop over the whole stretch.
constexpr int kStretch = 256;
}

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
      for (int start = 0; start < frames; start += kStretch)
      {
        double* samples = channels[c] + start;
        const int length = std::min(kStretch, frames - start);
        std::array<double, kStretch> scaled;
        for (int i = 0; i < length; ++i)
          scaled[i] = gain * samples[i];
        // A NaN sample neither becomes the peak nor resets it.
        inputPeak = VectorPeak(scaled.data(), length, inputPeak);
        if (soft)
          VectorTanh(scaled.data(), samples, length);
        else
          for (int i = 0; i < length; ++i)
            samples[i] = std::max(std::min(scaled[i], 1.0), -1.0);
        // Only the positive half counts, so a block of negative samples reads no reduction.
        gainReduction = VectorLeastRatio(samples, scaled.data(), length, gainReduction);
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

#include "dsp/SpectrumFeed.h"

#include "dsp/Decibels.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kSlotMask = 3;
// The hand-over slot holds a ring newer than the reader's.
constexpr int kFreshBit = 4;
// Its magnitudes are still to be computed from its ring.
constexpr int kUntransformedBit = 8;
} // namespace

SpectrumFeed::Transformer::Transformer()
  : config(kiss_fftr_alloc(kFFTSize, 0, nullptr, nullptr))
  , output(kFFTSize / 2 + 1)
{
}

SpectrumFeed::Transformer::~Transformer()
{
  kiss_fftr_free(config);
}

void SpectrumFeed::Transformer::Run(const double* ring, double* magnitudes)
{
  kiss_fftr(config, ring, output.data());
  ComputeSpectrumMagnitude(output.data(), magnitudes);
}

SpectrumFeed::SpectrumFeed()
  : mFFTInput(3 * kFFTSize)
  , mSpectrumMagnitudes(3 * kNumMagnitudes, -std::numeric_limits<double>::infinity())
  , mWindow(kFFTSize)
  , mSideMagnitudes(kNumMagnitudes, -std::numeric_limits<double>::infinity())
{
  VecBuildBlackmanHarrisWindow();
}

SpectrumFeed::~SpectrumFeed() = default;

void SpectrumFeed::VecBuildBlackmanHarrisWindow()
{
  // Single-precision coefficients widened to double, over a symmetric window.
  const double a0 = static_cast<double>(0.35875f);
  const double a1 = static_cast<double>(0.48829f);
  const double a2 = static_cast<double>(0.14128f);
  const double a3 = static_cast<double>(0.01168f);
  for (int i = 0; i < kFFTSize; ++i)
  {
    const double t = i * 6.283185307179586 / (kFFTSize - 1);
    mWindow[i] = a0 - a1 * std::cos(t) + a2 * std::cos(2.0 * t) - a3 * std::cos(3.0 * t);
  }
}

void SpectrumFeed::Reset()
{
  // A ring already handed over stands for magnitudes that were due before the reset: it stays.
  std::fill_n(Ring(mWriteSlot), kFFTSize, 0.0);
  std::fill(mAudioTransform.output.begin(), mAudioTransform.output.end(), kiss_fft_cpx{});
}

void SpectrumFeed::Feed(double** channels, int nChans, int nFrames)
{
  int done = 0;
  while (done < nFrames)
  {
    if (mFFTWritePos >= kFFTSize)
    {
      mFFTWritePos = 0;
      HandOver();
    }
    const int run = std::min(nFrames - done, kFFTSize - mFFTWritePos);
    double* ring = Ring(mWriteSlot) + mFFTWritePos;
    const double* window = mWindow.data() + mFFTWritePos;
    // Channel after channel over the run, each a loop the compiler vectorises; every frame's sum
    // still starts at zero and adds its channels in order. No connected channel feeds silence.
    if (nChans == 0)
      std::fill_n(ring, run, 0.0);
    for (int c = 0; c < nChans; ++c)
    {
      const double* in = channels[c] + done;
      if (c == 0)
      {
        for (int k = 0; k < run; ++k)
          ring[k] = 0.0 + in[k];
      }
      else
      {
        for (int k = 0; k < run; ++k)
          ring[k] += in[k];
      }
    }
    if (nChans > 0)
    {
      for (int k = 0; k < run; ++k)
        ring[k] = ring[k] / nChans * window[k];
    }
    mFFTWritePos += run;
    done += run;
  }
}

void SpectrumFeed::HandOver()
{
  int handed = mWriteSlot | kFreshBit;
  if (mReadSinceHandOver.exchange(false, std::memory_order_relaxed))
    mAudioTransform.Run(Ring(mWriteSlot), MagnitudeBuffer(mWriteSlot));
  else
    handed |= kUntransformedBit;
  const int previous = mHandOver.exchange(handed, std::memory_order_acq_rel);
  mWriteSlot = previous & kSlotMask;
}

const double* SpectrumFeed::GetSpectrumMagnitudes()
{
  mReadSinceHandOver.store(true, std::memory_order_relaxed);
  if (mHandOver.load(std::memory_order_relaxed) & kFreshBit)
  {
    const int previous = mHandOver.exchange(mReadSlot, std::memory_order_acq_rel);
    mReadSlot = previous & kSlotMask;
    if (previous & kUntransformedBit)
      mReaderTransform.Run(Ring(mReadSlot), MagnitudeBuffer(mReadSlot));
  }
  return MagnitudeBuffer(mReadSlot);
}

void SpectrumFeed::ComputeSpectrumMagnitude(const kiss_fft_cpx* bins, double* magnitudes)
{
  // Two passes, each a plain loop the compiler vectorises, with the logarithm in lanes between.
  for (int b = 0; b < kNumMagnitudes; ++b)
  {
    const double magnitude = std::sqrt(bins[b].real() * bins[b].real() + bins[b].imag() * bins[b].imag());
    magnitudes[b] = magnitude * 6.0 * 6.103515625e-05;
  }
  VectorLog(magnitudes, magnitudes, kNumMagnitudes);
  for (int b = 0; b < kNumMagnitudes; ++b)
    magnitudes[b] *= kExponentToDb;
}

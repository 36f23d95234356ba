#include "dsp/SpectrumFeed.h"

#include "dsp/Decibels.h"
#include "dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kFreshBit = 4;
constexpr int kIndexMask = 3;
}

SpectrumFeed::SpectrumFeed()
  : mFFTInput(kFFTSize)
  , mFFTOutput(kFFTSize / 2 + 1)
  , mWindow(kFFTSize)
  , mSpectrumMagnitudes(3 * kNumMagnitudes, -std::numeric_limits<double>::infinity())
  , mSideMagnitudes(kNumMagnitudes, -std::numeric_limits<double>::infinity())
{
  mFFTConfig = kiss_fftr_alloc(kFFTSize, 0, nullptr, nullptr);
  VecBuildBlackmanHarrisWindow();
}

SpectrumFeed::~SpectrumFeed()
{
  kiss_fftr_free(mFFTConfig);
}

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
  std::fill(mFFTInput.begin(), mFFTInput.end(), 0.0);
  std::fill(mFFTOutput.begin(), mFFTOutput.end(), kiss_fft_cpx{});
}

void SpectrumFeed::Feed(double** channels, int nChans, int nFrames)
{
  for (int i = 0; i < nFrames; ++i)
  {
    if (mFFTWritePos >= kFFTSize)
    {
      mFFTWritePos = 0;
      Transform();
    }
    double sum = 0.0;
    for (int c = 0; c < nChans; ++c)
      sum += channels[c][i];
    // No connected channel contributes silence rather than a division by zero.
    const double mono = nChans > 0 ? sum / nChans : 0.0;
    mFFTInput[mFFTWritePos] = mono * mWindow[mFFTWritePos];
    ++mFFTWritePos;
  }
}

void SpectrumFeed::Transform()
{
  kiss_fftr(mFFTConfig, mFFTInput.data(), mFFTOutput.data());
  ComputeSpectrumMagnitude(mFFTOutput.data(), MagnitudeBuffer(mWriteBuffer));
  const int previous = mHandOver.exchange(mWriteBuffer | kFreshBit, std::memory_order_acq_rel);
  mWriteBuffer = previous & kIndexMask;
}

const double* SpectrumFeed::GetSpectrumMagnitudes()
{
  if (mHandOver.load(std::memory_order_relaxed) & kFreshBit)
  {
    const int previous = mHandOver.exchange(mReadBuffer, std::memory_order_acq_rel);
    mReadBuffer = previous & kIndexMask;
  }
  return MagnitudeBuffer(mReadBuffer);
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

#include "dsp/TruePeak.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

namespace
{
// The rates libebur128 accepts.
constexpr int kLowestRate = 16;
constexpr int kHighestRate = 2822400;
// Coefficients this small count as zero.
constexpr double kAlmostZero = 0.000001;

int OversamplingFactor(int rate)
{
  return rate < 96000 ? 4 : rate < 192000 ? 2 : 1;
}

// Weight j of the filter interpolating at factor times the rate; zero where the library leaves
// the tap out.
double Coefficient(int j, int taps, int factor)
{
  const double m = static_cast<double>(j) - static_cast<double>(taps - 1) / 2.0;
  const double x = m * std::numbers::pi / factor;
  double c = std::fabs(m) > kAlmostZero ? std::sin(x) / x : 1.0;
  c *= 0.5 * (1 - std::cos(2 * std::numbers::pi * j / (taps - 1)));
  return std::fabs(c) > kAlmostZero ? c : 0.0;
}

using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using Quad = double __attribute__((vector_size(4 * sizeof(double))));

// The helpers below are always inlined into the kernels: no vector crosses a call, whatever the
// instruction set each is compiled for.
#pragma GCC diagnostic ignored "-Wpsabi"

template <typename V>
constexpr int kLanes = sizeof(V) / sizeof(double);

template <typename V>
[[gnu::always_inline]] inline V Load(const double* from)
{
  V v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

// A point that is not a number leaves them as they are.
template <typename V>
[[gnu::always_inline]] inline V Higher(const V& highest, const V& point)
{
  return point > highest ? point : highest;
}

template <typename V>
[[gnu::always_inline]] inline V Lower(const V& lowest, const V& point)
{
  return point < lowest ? point : lowest;
}

// Lowers lowest and raises highest to the points after the samples from n on, frames side by
// side in the lanes of the vectors, until fewer than a step's frames are left. The points
// between two samples weigh taps samples each; the point on a sample weighs that sample alone,
// by one: it is the sample.
template <typename V, int Vectors, int Points, int Taps>
[[gnu::always_inline]] inline void Extend(const double* samples, int frames, const double* coefficients, int& n,
                                          V& lowest, V& highest)
{
  constexpr int kStep = Vectors * kLanes<V>;
  for (; n + kStep <= frames; n += kStep)
  {
    V sums[Points][Vectors] = {};
    for (int t = 0; t < Taps; ++t)
      for (int v = 0; v < Vectors; ++v)
      {
        const V sample = Load<V>(samples + n + v * kLanes<V> - t);
        for (int p = 0; p < Points; ++p)
          sums[p][v] += sample * coefficients[p * Taps + t];
      }
    for (int v = 0; v < Vectors; ++v)
    {
      const V onSample = Load<V>(samples + n + v * kLanes<V> - Taps / 2);
      lowest = Lower(lowest, onSample);
      highest = Higher(highest, onSample);
      for (int p = 0; p < Points; ++p)
      {
        lowest = Lower(lowest, sums[p][v]);
        highest = Higher(highest, sums[p][v]);
      }
    }
  }
}

// Enough frames side by side for six sums in flight, so that each add need not wait for the one
// before; then one vector at a time, then one frame. Rounding to float keeps the order of
// magnitudes, so the largest rounded point is the largest point rounded.
template <typename V, int Points, int Taps>
[[gnu::always_inline]] inline double LargestPoint(const double* samples, int frames, const double* coefficients)
{
  int n = 0;
  V lowest{};
  V highest{};
  Extend<V, std::max(1, 6 / Points), Points, Taps>(samples, frames, coefficients, n, lowest, highest);
  Extend<V, 1, Points, Taps>(samples, frames, coefficients, n, lowest, highest);
  double low = 0.0;
  double high = 0.0;
  Extend<double, 1, Points, Taps>(samples, frames, coefficients, n, low, high);
  for (int lane = 0; lane < kLanes<V>; ++lane)
  {
    low = Lower(low, lowest[lane]);
    high = Higher(high, highest[lane]);
  }
  return static_cast<float>(std::max(-low, high));
}

template <int Points, int Taps>
double LargestPointPlain(const double* samples, int frames, const double* coefficients)
{
  return LargestPoint<Pair, Points, Taps>(samples, frames, coefficients);
}

#if defined(__x86_64__) || defined(__i386__)
// Without FMA: every product is rounded before its sum, as in the library.
template <int Points, int Taps>
__attribute__((target("avx"))) double LargestPointAvx(const double* samples, int frames, const double* coefficients)
{
  return LargestPoint<Quad, Points, Taps>(samples, frames, coefficients);
}
#endif

template <int Points, int Taps>
auto Interpolator(TruePeak::Kernel kernel)
{
#if defined(__x86_64__) || defined(__i386__)
  if (kernel == TruePeak::Kernel::kAvx)
    return &LargestPointAvx<Points, Taps>;
#endif
  return &LargestPointPlain<Points, Taps>;
}
} // namespace

bool TruePeak::Runs(Kernel kernel)
{
#if defined(__x86_64__) || defined(__i386__)
  if (kernel == Kernel::kAvx)
    return __builtin_cpu_supports("avx");
#endif
  return kernel == Kernel::kPlain;
}

void TruePeak::SetUp(int channels, int rate)
{
  SetUp(channels, rate, Runs(Kernel::kAvx) ? Kernel::kAvx : Kernel::kPlain);
}

void TruePeak::SetUp(int channels, int rate, Kernel kernel)
{
  const bool measurable = channels >= 1 && channels <= kMaxChannels && rate >= kLowestRate && rate <= kHighestRate;
  mChannels = measurable ? channels : 0;
  mFactor = measurable ? OversamplingFactor(rate) : 0;
  if (!Runs(kernel))
    kernel = Kernel::kPlain;
  mInterpolate = mFactor == 4 ? Interpolator<3, (kTaps - 1) / 4>(kernel)
                 : mFactor == 2 ? Interpolator<1, (kTaps - 1) / 2>(kernel)
                                : nullptr;
  mCoefficients.fill(0.0);
  if (mFactor > 1)
  {
    const int taps = (kTaps - 1) / mFactor;
    for (int point = 1; point < mFactor; ++point)
      for (int t = 0; t < taps; ++t)
        mCoefficients[static_cast<std::size_t>((point - 1) * taps + t)] = Coefficient(t * mFactor + point, kTaps, mFactor);
  }
  Restart();
}

void TruePeak::Restart()
{
  for (auto& history : mHistory)
    history.fill(0.0);
  mPeaks.fill(0.0);
}

void TruePeak::Add(const double* interleaved, int frames)
{
  const auto channels = static_cast<std::size_t>(mChannels);
  AddFrames(frames, [interleaved, channels](int i, int ch) {
    return interleaved[static_cast<std::size_t>(i) * channels + static_cast<std::size_t>(ch)];
  });
}

void TruePeak::Add(const double* const* channels, int frames)
{
  AddFrames(frames, [channels](int i, int ch) { return channels[ch][i]; });
}

template <typename SampleAt>
void TruePeak::AddFrames(int frames, SampleAt sampleAt)
{
  if (mChannels == 0)
    return;
  for (int start = 0; start < frames; start += kStretch)
  {
    const int count = std::min(kStretch, frames - start);
    for (int ch = 0; ch < mChannels; ++ch)
    {
      auto& history = mHistory[static_cast<std::size_t>(ch)];
      std::copy(history.begin(), history.end(), mRounded.begin());
      double* const stretch = mRounded.data() + kHistory;
      double peak = mPeaks[static_cast<std::size_t>(ch)];
      for (int i = 0; i < count; ++i)
      {
        // A non-finite sample would stay in the history and the peak: it counts as silence.
        const double x = sampleAt(start + i, ch);
        const double sample = std::isfinite(x) ? x : 0.0;
        peak = std::max(peak, std::abs(sample));
        stretch[i] = static_cast<float>(sample);
      }
      if (mInterpolate)
        peak = std::max(peak, mInterpolate(stretch, count, mCoefficients.data()));
      mPeaks[static_cast<std::size_t>(ch)] = peak;
      std::copy_n(mRounded.begin() + count, kHistory, history.begin());
    }
  }
}

#include "dsp/TruePeak.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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
using FloatPair = float __attribute__((vector_size(2 * sizeof(float))));
using FloatQuad = float __attribute__((vector_size(4 * sizeof(float))));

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

template <typename V>
[[gnu::always_inline]] inline V RoundedToFloat(const V& x)
{
  if constexpr (std::is_same_v<V, double>)
    return static_cast<float>(x);
  else
  {
    using Floats = std::conditional_t<std::is_same_v<V, Pair>, FloatPair, FloatQuad>;
    return __builtin_convertvector(__builtin_convertvector(x, Floats), V);
  }
}

// The lowest and highest values seen, per lane. A value that is not a number changes nothing.
template <typename V>
struct Range
{
  V lowest{};
  V highest{};

  [[gnu::always_inline]] void Include(const V& x)
  {
    lowest = x < lowest ? x : lowest;
    highest = x > highest ? x : highest;
  }
  [[gnu::always_inline]] double LargestMagnitude() const
  {
    double largest = 0.0;
    for (int lane = 0; lane < kLanes<V>; ++lane)
      largest = std::max({largest, -Lane(lowest, lane), Lane(highest, lane)});
    return largest;
  }
  [[gnu::always_inline]] static double Lane(const V& x, int lane)
  {
    if constexpr (std::is_same_v<V, double>)
      return x;
    else
      return x[lane];
  }
};

// Counts a sample that is not finite as silence (it would stay in the history and the peak),
// includes the samples from n on in the range and rounds them to float, until fewer than a
// vector's frames are left.
template <typename V>
[[gnu::always_inline]] inline void Round(double* samples, int frames, int& n, Range<V>& range)
{
  for (; n + kLanes<V> <= frames; n += kLanes<V>)
  {
    V sample = Load<V>(samples + n);
    sample = sample - sample == 0 ? sample : V{};
    range.Include(sample);
    sample = RoundedToFloat(sample);
    std::memcpy(samples + n, &sample, sizeof sample);
  }
}

// Includes the points after the samples from n on in the range, frames side by side in the lanes
// of the vectors, until fewer than a step's frames are left. The points between two samples weigh
// taps samples each; the point on a sample weighs that sample alone, by one: it is the sample.
template <typename V, int Vectors, int Points, int Taps>
[[gnu::always_inline]] inline void Interpolate(const double* samples, int frames, const double* coefficients, int& n,
                                               Range<V>& range)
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
      range.Include(Load<V>(samples + n + v * kLanes<V> - Taps / 2));
      for (int p = 0; p < Points; ++p)
        range.Include(sums[p][v]);
    }
  }
}

// The largest magnitude of the samples, and of the points interpolated after them once rounded;
// the samples come back rounded. Each pass a vector at a time, then one frame at a time for the
// rest; the points with enough frames side by side for six sums in flight, so that each add
// need not wait for the one before.
template <typename V, int Points, int Taps>
[[gnu::always_inline]] inline double Measure(double* samples, int frames, const double* coefficients)
{
  Range<V> sampleRange;
  Range<double> lastSampleRange;
  int n = 0;
  Round(samples, frames, n, sampleRange);
  Round(samples, frames, n, lastSampleRange);
  double largest = std::max(sampleRange.LargestMagnitude(), lastSampleRange.LargestMagnitude());
  // Beyond the float's range the library's samples round to infinity, and so would every point
  // they weigh in: they stand at the float's largest magnitude instead.
  constexpr double kLargestFloat = std::numeric_limits<float>::max();
  if (largest > kLargestFloat)
    for (int i = 0; i < frames; ++i)
      samples[i] = std::clamp(samples[i], -kLargestFloat, kLargestFloat);
  if constexpr (Points > 0)
  {
    Range<V> pointRange;
    Range<double> lastPointRange;
    n = 0;
    Interpolate<V, std::max(1, 6 / Points), Points, Taps>(samples, frames, coefficients, n, pointRange);
    Interpolate<V, 1, Points, Taps>(samples, frames, coefficients, n, pointRange);
    Interpolate<double, 1, Points, Taps>(samples, frames, coefficients, n, lastPointRange);
    // Rounding to float keeps the order of magnitudes: the largest rounded point is the largest
    // point rounded. One beyond the float's range would round to infinity, where the library's
    // reading overflows: it keeps its own value.
    const double largestPoint = std::max(pointRange.LargestMagnitude(), lastPointRange.LargestMagnitude());
    const float rounded = static_cast<float>(largestPoint);
    largest = std::max(largest, std::isinf(rounded) ? largestPoint : static_cast<double>(rounded));
  }
  return largest;
}

template <int Points, int Taps>
double MeasurePlain(double* samples, int frames, const double* coefficients)
{
  return Measure<Pair, Points, Taps>(samples, frames, coefficients);
}

#if defined(__x86_64__) || defined(__i386__)
// Without FMA: every product is rounded before its sum, as in the library.
template <int Points, int Taps>
__attribute__((target("avx"))) double MeasureAvx(double* samples, int frames, const double* coefficients)
{
  return Measure<Quad, Points, Taps>(samples, frames, coefficients);
}
#endif

template <int Points, int Taps>
auto Measurer(TruePeak::Kernel kernel)
{
#if defined(__x86_64__) || defined(__i386__)
  if (kernel == TruePeak::Kernel::kAvx)
    return &MeasureAvx<Points, Taps>;
#endif
  return &MeasurePlain<Points, Taps>;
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
  mMeasure = mFactor == 4 ? Measurer<3, (kTaps - 1) / 4>(kernel)
             : mFactor == 2 ? Measurer<1, (kTaps - 1) / 2>(kernel)
                            : Measurer<0, 0>(kernel);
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
      for (int i = 0; i < count; ++i)
        stretch[i] = sampleAt(start + i, ch);
      double& peak = mPeaks[static_cast<std::size_t>(ch)];
      peak = std::max(peak, mMeasure(stretch, count, mCoefficients.data()));
      std::copy_n(mRounded.begin() + count, kHistory, history.begin());
    }
  }
}

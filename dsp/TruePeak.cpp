#include "dsp/TruePeak.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
} // namespace

void TruePeak::SetUp(int channels, int rate)
{
  const bool measurable = channels >= 1 && channels <= kMaxChannels && rate >= kLowestRate && rate <= kHighestRate;
  mChannels = measurable ? channels : 0;
  mFactor = measurable ? OversamplingFactor(rate) : 0;
  mDelay = (kTaps + mFactor - 1) / std::max(mFactor, 1);
  for (auto& row : mCoefficients)
    row.fill(Pair{});
  if (mFactor > 1)
  {
    for (int j = 0; j < kTaps; ++j)
    {
      const double m = static_cast<double>(j) - static_cast<double>(kTaps - 1) / 2.0;
      const double x = m * std::numbers::pi / mFactor;
      double c = std::fabs(m) > kAlmostZero ? std::sin(x) / x : 1.0;
      c *= 0.5 * (1 - std::cos(2 * std::numbers::pi * j / (kTaps - 1)));
      if (std::fabs(c) > kAlmostZero)
        mCoefficients[static_cast<std::size_t>(j / mFactor)][static_cast<std::size_t>(j % mFactor / 2)][j % 2] = c;
    }
  }
  Restart();
}

void TruePeak::Restart()
{
  for (auto& history : mHistory)
    history.fill(0.0);
  mNewest = 0;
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
  for (int i = 0; i < frames; ++i)
  {
    mNewest = (mNewest == 0 ? mDelay : mNewest) - 1;
    for (int ch = 0; ch < mChannels; ++ch)
    {
      // A non-finite sample would stay in the history and the peak: it counts as silence.
      const double x = sampleAt(i, ch);
      const double sample = std::isfinite(x) ? x : 0.0;
      double& peak = mPeaks[static_cast<std::size_t>(ch)];
      peak = std::max(peak, std::abs(sample));
      if (mFactor > 1)
        AddInterpolated(mHistory[static_cast<std::size_t>(ch)], sample, peak);
    }
  }
}

void TruePeak::AddInterpolated(std::array<double, 2 * kMaxDelay>& history, double sample, double& peak) const
{
  const double rounded = static_cast<float>(sample);
  history[static_cast<std::size_t>(mNewest)] = rounded;
  history[static_cast<std::size_t>(mNewest + mDelay)] = rounded;

  // Two points per pair, the same sums in the same order as one point at a time.
  const double* recent = history.data() + mNewest;
  Pair early{};
  Pair late{};
  for (int t = 0; t < mDelay; ++t)
  {
    early += recent[t] * mCoefficients[static_cast<std::size_t>(t)][0];
    late += recent[t] * mCoefficients[static_cast<std::size_t>(t)][1];
  }
  const double points[] = {early[0], early[1], late[0], late[1]};
  for (const double point : points)
    peak = std::max(peak, static_cast<double>(std::abs(static_cast<float>(point))));
}

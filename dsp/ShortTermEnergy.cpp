#include "dsp/ShortTermEnergy.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// libebur128's K-weighting: a high shelf and a high pass, designed for the rate and run as one
// fourth-order section.
void DesignKWeighting(double rate, std::array<double, 5>& b, std::array<double, 5>& a)
{
  double f0 = 1681.974450955533;
  const double G = 3.999843853973347;
  double Q = 0.7071752369554196;
  double K = std::tan(std::numbers::pi * f0 / rate);
  const double Vh = std::pow(10.0, G / 20.0);
  const double Vb = std::pow(Vh, 0.4996667741545416);
  const double a0 = 1.0 + K / Q + K * K;
  const double pb[3] = {(Vh + Vb * K / Q + K * K) / a0, 2.0 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0};
  const double pa[3] = {1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0};

  f0 = 38.13547087602444;
  Q = 0.5003270373238773;
  K = std::tan(std::numbers::pi * f0 / rate);
  const double rb[3] = {1.0, -2.0, 1.0};
  const double ra[3] = {1.0, 2.0 * (K * K - 1.0) / (1.0 + K / Q + K * K), (1.0 - K / Q + K * K) / (1.0 + K / Q + K * K)};

  b = {pb[0] * rb[0], pb[0] * rb[1] + pb[1] * rb[0], pb[0] * rb[2] + pb[1] * rb[1] + pb[2] * rb[0],
       pb[1] * rb[2] + pb[2] * rb[1], pb[2] * rb[2]};
  a = {pa[0] * ra[0], pa[0] * ra[1] + pa[1] * ra[0], pa[0] * ra[2] + pa[1] * ra[1] + pa[2] * ra[0],
       pa[1] * ra[2] + pa[2] * ra[1], pa[2] * ra[2]};
}
} // namespace

ShortTermEnergy::ShortTermEnergy(int channels, int rate)
  : mChannels(channels)
  , mRate(rate)
  , mBlockFrames(static_cast<std::size_t>((rate + 5) / 10))
  , mWindowFrames(kBlocks * mBlockFrames)
  , mSettleFrames(mWindowFrames + static_cast<std::size_t>(rate))
  , mEnergies(std::make_unique<double[]>(mWindowFrames))
{
  DesignKWeighting(rate, mB, mA);
}

void ShortTermEnergy::SetStartedWithTheState(bool started)
{
  mSettleFrames = started ? 0 : mWindowFrames + static_cast<std::size_t>(mRate);
}

double ShortTermEnergy::Weighted(int channel, double x)
{
  std::array<double, kOrder + 1>& v = mState[static_cast<std::size_t>(channel)];
  v[0] = x - mA[1] * v[1] - mA[2] * v[2] - mA[3] * v[3] - mA[4] * v[4];
  const double y = mB[0] * v[0] + mB[1] * v[1] + mB[2] * v[2] + mB[3] * v[3] + mB[4] * v[4];
  v[4] = v[3];
  v[3] = v[2];
  v[2] = v[1];
  v[1] = v[0];
  return y;
}

void ShortTermEnergy::Add(const double* interleaved, std::size_t frames)
{
  const auto channels = static_cast<std::size_t>(mChannels);
  for (std::size_t done = 0; done < frames;)
  {
    // The frames up to the end of the block being written; a block starts afresh at its first.
    const std::size_t block = mWrite / mBlockFrames;
    const std::size_t run = std::min(frames - done, (block + 1) * mBlockFrames - mWrite);
    double total = mWrite % mBlockFrames == 0 ? 0.0 : mBlockTotals[block];
    for (std::size_t i = done; i < done + run; ++i)
    {
      double energy = 0.0;
      for (int c = 0; c < mChannels; ++c)
      {
        const double y = Weighted(c, interleaved[i * channels + static_cast<std::size_t>(c)]);
        energy += y * y;
      }
      total += energy;
      mEnergies[mWrite++] = energy;
    }
    mBlockTotals[block] = total;
    if (mWrite == mWindowFrames)
      mWrite = 0;
    done += run;
  }
  mFed += frames;
  // As libebur128 does: a filter fading into denormals would slow every sample after.
  for (auto& v : mState)
    for (double& s : v)
      if (std::fabs(s) < DBL_MIN)
        s = 0.0;
}

bool ShortTermEnergy::Ready() const
{
  return mFed >= mSettleFrames;
}

double ShortTermEnergy::WindowEnergy() const
{
  const std::size_t current = mWrite / mBlockFrames;
  double total = 0.0;
  for (std::size_t block = 0; block < mBlockTotals.size(); ++block)
    if (block != current)
      total += mBlockTotals[block];
  // The block being written counts its new frames by its total (none at its start, where the
  // total is still the old one's) and, once the window is full, its old frames one by one.
  if (mWrite % mBlockFrames != 0)
    total += mBlockTotals[current];
  if (mFed >= mWindowFrames)
    for (std::size_t i = mWrite; i < (current + 1) * mBlockFrames; ++i)
      total += mEnergies[i];
  return total / static_cast<double>(mWindowFrames);
}

double ShortTermEnergy::Loudness() const
{
  const double energy = WindowEnergy();
  if (energy <= 0.0)
    return -std::numeric_limits<double>::infinity();
  return 10.0 * (std::log(energy) / std::log(10.0)) - 0.691;
}

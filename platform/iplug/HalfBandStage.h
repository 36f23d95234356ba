#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "platform/iplug/HalfBandDesign.h"

namespace iplug
{

// One 2x step of the oversampler: a polyphase elliptic half-band filter run at the lower rate,
// with one set of filter states per channel. A stage is used either to upsample or to downsample.
template <typename T>
class HalfBandStage
{
public:
  explicit HalfBandStage(int nChannels = 0)
    : mState(static_cast<std::size_t>(std::max(nChannels, 0)) * kStride, 0.0)
  {
  }

  void Design(int sections, double transition)
  {
    std::array<double, kHalfBandMaxSections> ascending{};
    const auto used = std::span(ascending).first(static_cast<std::size_t>(std::clamp(sections, 0, kHalfBandMaxSections)));
    DesignHalfBand(transition, used);
    // Branch 0 takes the even-indexed coefficients, branch 1 the odd ones; both are stored contiguously.
    mNumEven = static_cast<int>((used.size() + 1) / 2);
    mNumOdd = static_cast<int>(used.size() / 2);
    for (int i = 0; i < mNumEven; ++i)
      mCoefs[static_cast<std::size_t>(i)] = used[static_cast<std::size_t>(2 * i)];
    for (int i = 0; i < mNumOdd; ++i)
      mCoefs[static_cast<std::size_t>(mNumEven + i)] = used[static_cast<std::size_t>(2 * i + 1)];
    Clear();
  }

  void Clear() { std::fill(mState.begin(), mState.end(), 0.0); }

  // nIn samples at the lower rate become 2 × nIn samples at the higher rate. in and out must not overlap.
  void Upsample(int channel, const T* in, T* out, int nIn)
  {
    double* state = ChannelState(channel);
    for (int i = 0; i < nIn; ++i)
    {
      const double x = in[i];
      out[2 * i] = static_cast<T>(RunBranch(x, mCoefs.data(), state, mNumEven));
      out[2 * i + 1] = static_cast<T>(RunBranch(x, mCoefs.data() + mNumEven, state + mNumEven, mNumOdd));
    }
  }

  // 2 × nOut samples at the higher rate become nOut samples at the lower rate; out may equal in.
  void Downsample(int channel, const T* in, T* out, int nOut)
  {
    double* state = ChannelState(channel);
    double& heldOdd = state[kStride - 1];
    for (int i = 0; i < nOut; ++i)
    {
      const double even = in[2 * i];
      const double odd = heldOdd;
      heldOdd = in[2 * i + 1];
      const double y0 = RunBranch(even, mCoefs.data(), state, mNumEven);
      const double y1 = RunBranch(odd, mCoefs.data() + mNumEven, state + mNumEven, mNumOdd);
      out[i] = static_cast<T>(0.5 * (y0 + y1));
    }
  }

  // A non-finite sample would stay in the recursive states forever; start the channel afresh instead.
  void ClearIfNotFinite(int channel)
  {
    double* state = ChannelState(channel);
    if (!std::all_of(state, state + kStride, [](double s) { return std::isfinite(s); }))
      std::fill(state, state + kStride, 0.0);
  }

private:
  // Per channel: one state per allpass section, then the odd sample held back by the decimator.
  static constexpr int kStride = kHalfBandMaxSections + 1;

  double* ChannelState(int channel) { return mState.data() + static_cast<std::size_t>(channel) * kStride; }

  // Chain of first-order allpass sections (a + z^-1) / (1 + a z^-1) in transposed form.
  static double RunBranch(double x, const double* coefs, double* state, int nSections)
  {
    for (int s = 0; s < nSections; ++s)
    {
      const double y = coefs[s] * x + state[s];
      state[s] = x - coefs[s] * y;
      x = y;
    }
    return x;
  }

  std::array<double, kHalfBandMaxSections> mCoefs{};
  int mNumEven = 0;
  int mNumOdd = 0;
  std::vector<double> mState;
};

} // namespace iplug

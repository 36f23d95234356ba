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
    const std::size_t nEven = (used.size() + 1) / 2;
    for (std::size_t i = 0; i < used.size(); ++i)
      mCoefs[i % 2 == 0 ? i / 2 : nEven + i / 2] = used[i];
    SelectKernels(static_cast<int>(used.size()));
    Clear();
  }

  void Clear() { std::fill(mState.begin(), mState.end(), 0.0); }

  // nIn samples at the lower rate become 2 × nIn samples at the higher rate. in and out must not overlap.
  void Upsample(int channel, const T* in, T* out, int nIn) { mUpsample(mCoefs.data(), ChannelState(channel), in, out, nIn); }

  // 2 × nOut samples at the higher rate become nOut samples at the lower rate; out may equal in.
  void Downsample(int channel, const T* in, T* out, int nOut) { mDownsample(mCoefs.data(), ChannelState(channel), in, out, nOut); }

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

  using Kernel = void (*)(const double* coefs, double* state, const T* in, T* out, int n);

  // Chain of first-order allpass sections (a + z^-1) / (1 + a z^-1) in transposed form.
  template <int nSections>
  static double RunBranch(double x, const double* coefs, double* state)
  {
    for (int s = 0; s < nSections; ++s)
    {
      const double y = coefs[s] * x + state[s];
      state[s] = x - coefs[s] * y;
      x = y;
    }
    return x;
  }

  // The section counts are compile-time constants here so that the states stay in registers.
  template <int nEven, int nOdd>
  static void UpsampleKernel(const double* coefs, double* channelState, const T* in, T* out, int n)
  {
    std::array<double, kStride> state;
    std::copy_n(channelState, kStride, state.data());
    for (int i = 0; i < n; ++i)
    {
      const double x = in[i];
      out[2 * i] = static_cast<T>(RunBranch<nEven>(x, coefs, state.data()));
      out[2 * i + 1] = static_cast<T>(RunBranch<nOdd>(x, coefs + nEven, state.data() + nEven));
    }
    std::copy_n(state.data(), kStride, channelState);
  }

  template <int nEven, int nOdd>
  static void DownsampleKernel(const double* coefs, double* channelState, const T* in, T* out, int n)
  {
    std::array<double, kStride> state;
    std::copy_n(channelState, kStride, state.data());
    double heldOdd = state[kStride - 1];
    for (int i = 0; i < n; ++i)
    {
      const double even = in[2 * i];
      const double odd = heldOdd;
      heldOdd = in[2 * i + 1];
      const double y0 = RunBranch<nEven>(even, coefs, state.data());
      const double y1 = RunBranch<nOdd>(odd, coefs + nEven, state.data() + nEven);
      out[i] = static_cast<T>(0.5 * (y0 + y1));
    }
    state[kStride - 1] = heldOdd;
    std::copy_n(state.data(), kStride, channelState);
  }

  // Picks the kernels instantiated for the wanted section count, 0 to kHalfBandMaxSections.
  template <int sections = 0>
  void SelectKernels(int wanted)
  {
    if constexpr (sections < kHalfBandMaxSections)
    {
      if (sections != wanted)
        return SelectKernels<sections + 1>(wanted);
    }
    mUpsample = &UpsampleKernel<(sections + 1) / 2, sections / 2>;
    mDownsample = &DownsampleKernel<(sections + 1) / 2, sections / 2>;
  }

  std::array<double, kHalfBandMaxSections> mCoefs{};
  Kernel mUpsample = &UpsampleKernel<0, 0>;
  Kernel mDownsample = &DownsampleKernel<0, 0>;
  std::vector<double> mState;
};

} // namespace iplug

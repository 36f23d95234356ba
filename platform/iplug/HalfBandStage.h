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

  // Channels first to first + count - 1 (count 1 or 2; two run side by side in vector lanes,
  // each with exactly the operations it would have alone). nIn samples per channel at the lower
  // rate become 2 × nIn at the higher rate; in and out must not overlap.
  void Upsample(int first, int count, const T* const* in, T* const* out, int nIn)
  {
    (count == 2 ? mUpsamplePair : mUpsample)(mCoefs.data(), ChannelState(first), in, out, nIn);
  }

  // 2 × nOut samples per channel at the higher rate become nOut at the lower rate; out may equal in.
  void Downsample(int first, int count, const T* const* in, T* const* out, int nOut)
  {
    (count == 2 ? mDownsamplePair : mDownsample)(mCoefs.data(), ChannelState(first), in, out, nOut);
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

  // Two channels' values, one per lane; arithmetic on it works lane by lane.
  typedef double Pair __attribute__((vector_size(16)));

  double* ChannelState(int channel) { return mState.data() + static_cast<std::size_t>(channel) * kStride; }

  // Sample is double for one channel, Pair for two; the channels' states lie one after the other.
  template <class Sample>
  struct Lanes
  {
    static constexpr int kCount = sizeof(Sample) / sizeof(double);

    static Sample Load(const T* const* channels, int i)
    {
      if constexpr (kCount == 1)
        return channels[0][i];
      else
        return Sample{channels[0][i], channels[1][i]};
    }

    static void Store(T* const* channels, int i, Sample value)
    {
      for (int c = 0; c < kCount; ++c)
        channels[c][i] = static_cast<T>(Lane(value, c));
    }

    static double Lane(const Sample& value, int c)
    {
      if constexpr (kCount == 1)
        return value;
      else
        return value[c];
    }

    static std::array<Sample, kStride> LoadStates(const double* channelStates)
    {
      std::array<Sample, kStride> states;
      for (int k = 0; k < kStride; ++k)
        if constexpr (kCount == 1)
          states[static_cast<std::size_t>(k)] = channelStates[k];
        else
          states[static_cast<std::size_t>(k)] = Sample{channelStates[k], channelStates[kStride + k]};
      return states;
    }

    static void StoreStates(const std::array<Sample, kStride>& states, double* channelStates)
    {
      for (int c = 0; c < kCount; ++c)
        for (int k = 0; k < kStride; ++k)
          channelStates[c * kStride + k] = Lane(states[static_cast<std::size_t>(k)], c);
    }
  };

  using Kernel = void (*)(const double* coefs, double* channelStates, const T* const* in, T* const* out, int n);

  // Chain of first-order allpass sections (a + z^-1) / (1 + a z^-1) in transposed form.
  template <int nSections, class Sample>
  static Sample RunBranch(Sample x, const double* coefs, Sample* state)
  {
    for (int s = 0; s < nSections; ++s)
    {
      const Sample y = coefs[s] * x + state[s];
      state[s] = x - coefs[s] * y;
      x = y;
    }
    return x;
  }

  // The section counts are compile-time constants here so that the states stay in registers.
  template <class Sample, int nEven, int nOdd>
  static void UpsampleKernel(const double* coefs, double* channelStates, const T* const* in, T* const* out, int n)
  {
    using L = Lanes<Sample>;
    auto state = L::LoadStates(channelStates);
    for (int i = 0; i < n; ++i)
    {
      const Sample x = L::Load(in, i);
      L::Store(out, 2 * i, RunBranch<nEven>(x, coefs, state.data()));
      L::Store(out, 2 * i + 1, RunBranch<nOdd>(x, coefs + nEven, state.data() + nEven));
    }
    L::StoreStates(state, channelStates);
  }

  template <class Sample, int nEven, int nOdd>
  static void DownsampleKernel(const double* coefs, double* channelStates, const T* const* in, T* const* out, int n)
  {
    using L = Lanes<Sample>;
    auto state = L::LoadStates(channelStates);
    Sample heldOdd = state[kStride - 1];
    for (int i = 0; i < n; ++i)
    {
      const Sample even = L::Load(in, 2 * i);
      const Sample odd = heldOdd;
      heldOdd = L::Load(in, 2 * i + 1);
      const Sample y0 = RunBranch<nEven>(even, coefs, state.data());
      const Sample y1 = RunBranch<nOdd>(odd, coefs + nEven, state.data() + nEven);
      L::Store(out, i, 0.5 * (y0 + y1));
    }
    state[kStride - 1] = heldOdd;
    L::StoreStates(state, channelStates);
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
    constexpr int nEven = (sections + 1) / 2;
    constexpr int nOdd = sections / 2;
    mUpsample = &UpsampleKernel<double, nEven, nOdd>;
    mDownsample = &DownsampleKernel<double, nEven, nOdd>;
    mUpsamplePair = &UpsampleKernel<Pair, nEven, nOdd>;
    mDownsamplePair = &DownsampleKernel<Pair, nEven, nOdd>;
  }

  std::array<double, kHalfBandMaxSections> mCoefs{};
  Kernel mUpsample = &UpsampleKernel<double, 0, 0>;
  Kernel mDownsample = &DownsampleKernel<double, 0, 0>;
  Kernel mUpsamplePair = &UpsampleKernel<Pair, 0, 0>;
  Kernel mDownsamplePair = &DownsampleKernel<Pair, 0, 0>;
  std::vector<double> mState;
};

} // namespace iplug

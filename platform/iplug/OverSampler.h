#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/iplug/HalfBandStage.h"

namespace iplug
{

// Oversampling factor; the rate multiplier is 2 to the power of the factor.
enum EFactor
{
  kNone = 0,
  k2x,
  k4x,
  k8x,
  kNumFactors
};

constexpr int FactorRate(EFactor factor) { return 1 << static_cast<int>(factor); }

// Runs a block function at 1, 2, 4 or 8 times the host rate. The input channels are upsampled
// through a cascade of half-band stages, the function is called once per rate step on consecutive
// host-block-length slices of the upsampled input and output buffers, and the function's output is
// downsampled back into the host's outputs. Without oversampling the function gets the host's own
// buffers. Reset allocates; processing never does.
template <typename T = double>
class OverSampler
{
public:
  using BlockProcessFunc = std::function<void(T**, T**, int)>;

  explicit OverSampler(EFactor factor = kNone, int nInChannels = 1, int nOutChannels = 1)
    : mNumInChannels(std::max(nInChannels, 0))
    , mNumOutChannels(std::max(nOutChannels, 0))
    , mUpStages{HalfBandStage<T>(mNumInChannels), HalfBandStage<T>(mNumInChannels), HalfBandStage<T>(mNumInChannels)}
    , mDownStages{HalfBandStage<T>(mNumOutChannels), HalfBandStage<T>(mNumOutChannels), HalfBandStage<T>(mNumOutChannels)}
    , mInSlices(static_cast<std::size_t>(mNumInChannels))
    , mOutSlices(static_cast<std::size_t>(mNumOutChannels))
  {
    SetOverSampling(factor);
  }

  // Sizes the buffers for host blocks of blockSize frames at the current factor and clears all state.
  void Reset(int blockSize)
  {
    mChannelCapacity = static_cast<std::size_t>(std::max(blockSize, 0)) * static_cast<std::size_t>(GetRate());
    mUpsampledIn.assign(mChannelCapacity * static_cast<std::size_t>(mNumInChannels), T(0));
    mUpsampledOut.assign(mChannelCapacity * static_cast<std::size_t>(mNumOutChannels), T(0));
    mScratch.assign(mChannelCapacity, T(0)); // half a channel for each of a pair
    ClearStages();
  }

  // Changes the factor and clears the filter states. Until the next Reset, buffers sized for a lower
  // factor make blocks run in shorter pieces.
  void SetOverSampling(EFactor factor)
  {
    mFactor = std::clamp(factor, kNone, k8x);
    const auto& designs = kStageDesigns[static_cast<std::size_t>(mFactor)];
    for (int s = 0; s < NumStages(); ++s)
    {
      const auto& design = designs[static_cast<std::size_t>(s)];
      mUpStages[static_cast<std::size_t>(s)].Design(design.sections, design.transition);
      mDownStages[static_cast<std::size_t>(s)].Design(design.sections, design.transition);
    }
  }

  EFactor GetFactor() const { return mFactor; }
  int GetRate() const { return FactorRate(mFactor); }

  // Channel counts beyond those given at construction are ignored. Blocks longer than the reset size
  // are processed in pieces; before any Reset an oversampled block comes out silent.
  void ProcessBlock(T** inputs, T** outputs, int nFrames, int nInChans, int nOutChans, BlockProcessFunc func)
  {
    if (nFrames <= 0)
      return;
    const int rate = GetRate();
    if (rate == 1)
    {
      func(inputs, outputs, nFrames);
      return;
    }
    const int nIn = std::clamp(nInChans, 0, mNumInChannels);
    const int nOut = std::clamp(nOutChans, 0, mNumOutChannels);
    const std::size_t piece = mChannelCapacity / static_cast<std::size_t>(rate);
    if (piece == 0)
    {
      for (int ch = 0; ch < nOut; ++ch)
        std::fill_n(outputs[ch], nFrames, T(0));
      return;
    }
    for (int done = 0; done < nFrames;)
    {
      const int n = static_cast<int>(std::min(piece, static_cast<std::size_t>(nFrames - done)));
      for (int ch = 0; ch < nIn; ch += 2)
        UpsampleChannels(ch, std::min(nIn - ch, 2), inputs, done, n);
      for (int step = 0; step < rate; ++step)
      {
        const std::size_t offset = static_cast<std::size_t>(step) * static_cast<std::size_t>(n);
        for (int ch = 0; ch < mNumInChannels; ++ch)
          mInSlices[static_cast<std::size_t>(ch)] = UpsampledIn(ch) + offset;
        for (int ch = 0; ch < mNumOutChannels; ++ch)
          mOutSlices[static_cast<std::size_t>(ch)] = UpsampledOut(ch) + offset;
        func(mInSlices.data(), mOutSlices.data(), n);
      }
      for (int ch = 0; ch < nOut; ch += 2)
        DownsampleChannels(ch, std::min(nOut - ch, 2), outputs, done, n);
      done += n;
    }
  }

private:
  struct StageDesign
  {
    int sections;
    double transition; // at the stage's output rate, see DesignHalfBand
  };
  static constexpr int kMaxStages = 3;

  // Stage designs per factor, the host-rate side first. The first stage's band edges lie at or inside
  // 0.45 and 0.55 of the host rate; the second and third stages, at 4x and 8x the host rate, must
  // reject from 1.45 and 3.45 times the host rate on. Every stage rejects at least 93 dB. Section
  // counts and transition widths put the round-trip group delay at low frequencies on 4 host samples
  // at 2x and 5 at 4x; at 8x three stages cannot go below 5.2 with that rejection.
  static constexpr std::array<std::array<StageDesign, kMaxStages>, 4> kStageDesigns{{
    {},
    {{{9, 0.04}}},
    {{{8, 0.0465}, {4, 0.2}}},
    {{{7, 0.05}, {4, 0.2}, {3, 0.28}}},
  }};

  int NumStages() const { return static_cast<int>(mFactor); }

  T* UpsampledIn(int ch) { return mUpsampledIn.data() + static_cast<std::size_t>(ch) * mChannelCapacity; }
  T* UpsampledOut(int ch) { return mUpsampledOut.data() + static_cast<std::size_t>(ch) * mChannelCapacity; }
  T* Scratch(int k) { return mScratch.data() + static_cast<std::size_t>(k) * (mChannelCapacity / 2); }

  void ClearStages()
  {
    for (int s = 0; s < kMaxStages; ++s)
    {
      mUpStages[static_cast<std::size_t>(s)].Clear();
      mDownStages[static_cast<std::size_t>(s)].Clear();
    }
  }

  // Channels first to first + count - 1, count 1 or 2: a pair runs side by side through each stage.
  // Stages alternate between the target and the scratch buffers so that the last one writes the target.
  void UpsampleChannels(int first, int count, T* const* inputs, int offset, int n)
  {
    const int nStages = NumStages();
    std::array<const T*, 2> source{};
    std::array<T*, 2> destination{};
    for (int k = 0; k < count; ++k)
      source[static_cast<std::size_t>(k)] = inputs[first + k] + offset;
    int length = n;
    for (int s = 0; s < nStages; ++s)
    {
      const bool toTarget = (nStages - 1 - s) % 2 == 0;
      for (int k = 0; k < count; ++k)
        destination[static_cast<std::size_t>(k)] = toTarget ? UpsampledIn(first + k) : Scratch(k);
      auto& stage = mUpStages[static_cast<std::size_t>(s)];
      stage.Upsample(first, count, source.data(), destination.data(), length);
      for (int k = 0; k < count; ++k)
      {
        stage.ClearIfNotFinite(first + k);
        source[static_cast<std::size_t>(k)] = destination[static_cast<std::size_t>(k)];
      }
      length *= 2;
    }
  }

  // Decimation runs in place in the upsampled buffers; the host-rate stage writes the host's outputs.
  void DownsampleChannels(int first, int count, T* const* outputs, int offset, int n)
  {
    std::array<T*, 2> upsampled{};
    std::array<T*, 2> out{};
    for (int k = 0; k < count; ++k)
    {
      upsampled[static_cast<std::size_t>(k)] = UpsampledOut(first + k);
      out[static_cast<std::size_t>(k)] = outputs[first + k] + offset;
    }
    int length = n * GetRate();
    for (int s = NumStages() - 1; s >= 0; --s)
    {
      length /= 2;
      auto& stage = mDownStages[static_cast<std::size_t>(s)];
      stage.Downsample(first, count, upsampled.data(), s == 0 ? out.data() : upsampled.data(), length);
      for (int k = 0; k < count; ++k)
        stage.ClearIfNotFinite(first + k);
    }
  }

  int mNumInChannels;
  int mNumOutChannels;
  EFactor mFactor = kNone;
  std::array<HalfBandStage<T>, kMaxStages> mUpStages;
  std::array<HalfBandStage<T>, kMaxStages> mDownStages;
  std::size_t mChannelCapacity = 0; // upsampled samples per channel
  std::vector<T> mUpsampledIn;
  std::vector<T> mUpsampledOut;
  std::vector<T> mScratch;
  std::vector<T*> mInSlices;
  std::vector<T*> mOutSlices;
};

} // namespace iplug

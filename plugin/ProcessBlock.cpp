#include <algorithm>
#include <array>
#include <cmath>

#include "plugin/KestroLumenfold.h"
#include "plugin/ScopedFlushToZero.h"

namespace
{
constexpr double kDenormalOffset = 1e-10;
// ln(10) / 20: decibels to a natural exponent.
constexpr double kDbToExponent = 0.1151292546497;
} // namespace

void KestroLumenfold::ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames)
{
  if (nFrames < 1)
    return;
  const ScopedFlushToZero flushToZero;

  const int connected = std::min(NChannelsConnected(iplug::kInput), kIOChannels);
  if ((connected == 0 ? 2 : connected) != mChannels.load())
    OnReset();
  mTempo.store(GetTempo(), std::memory_order_relaxed);

  // The oversampler and the stand-in buffers hold one block of the size given at reset.
  const int slice = std::max(mBlockSize.load(), 1);
  for (int offset = 0; offset < nFrames; offset += slice)
    ProcessSlice(inputs, outputs, offset, std::min(slice, nFrames - offset), connected);
}

void KestroLumenfold::ProcessSlice(iplug::sample** inputs, iplug::sample** outputs, int offset, int nFrames,
                                   int connected)
{
  // A channel the framework hands as null reads as silence and writes nowhere.
  std::array<double*, kIOChannels> in{};
  std::array<double*, kIOChannels> out{};
  for (int ch = 0; ch < kIOChannels; ++ch)
  {
    const auto c = static_cast<std::size_t>(ch);
    if (inputs && inputs[ch])
    {
      in[c] = inputs[ch] + offset;
    }
    else
    {
      in[c] = mSilentInputs[c].data();
      std::fill_n(in[c], nFrames, 0.0);
    }
    out[c] = outputs && outputs[ch] ? outputs[ch] + offset : mDiscardedOutputs[c].data();
  }
  // A damaged sample from the host is heard and metered as silence: one NaN would otherwise
  // stay in the meters' filters and the modules' states.
  for (double* channel : in)
    std::for_each(channel, channel + nFrames, [](double& x) { x = std::isfinite(x) ? x : 0.0; });

  mInMomentary.Process(in.data(), nFrames);
  mInShortTerm.Process(in.data(), nFrames);
  mInIntegrated.Process(in.data(), nFrames);
  mInTruePeak.Process(in.data(), nFrames);

  const bool bypassed = Cached(kParamGlobalBypass) != 0.0;
  const double inputGain = bypassed ? 1.0 : std::exp(kDbToExponent * Cached(kParamInputGain));
  const double outputGain = bypassed ? 1.0 : std::exp(kDbToExponent * Cached(kParamOutputGain));
  for (double* channel : in)
    std::for_each(channel, channel + nFrames, [inputGain](double& x) { x *= inputGain; });
  const int offsetChannels = std::min(mChannels.load(), kIOChannels);
  for (int ch = 0; ch < offsetChannels; ++ch)
    std::for_each(in[static_cast<std::size_t>(ch)], in[static_cast<std::size_t>(ch)] + nFrames,
                  [](double& x) { x += kDenormalOffset; });

  mChainChannels = connected;
  mChainOutputGain = outputGain;
  mOverSampler.ProcessBlock(in.data(), out.data(), nFrames, connected, connected,
                            [this](double** chainIn, double** chainOut, int frames) {
                              RunChain(chainIn, chainOut, frames);
                            });
  // Outputs of channels that are not connected are silent, never left with older data.
  for (int ch = connected; ch < kIOChannels; ++ch)
    std::fill_n(out[static_cast<std::size_t>(ch)], nFrames, 0.0);

  mOutMomentary.Process(out.data(), nFrames);
  mOutShortTerm.Process(out.data(), nFrames);
  mOutIntegrated.Process(out.data(), nFrames);
  mOutTruePeak.Process(out.data(), nFrames);
}

void KestroLumenfold::RunChain(double** in, double** out, int nFrames)
{
  TryGetModuleOrder(mChainOrder);
  for (const EModule module : mChainOrder)
    RunModule(module, in, nFrames);
  for (int ch = 0; ch < mChainChannels; ++ch)
    std::transform(in[ch], in[ch] + nFrames, out[ch], [gain = mChainOutputGain](double x) { return x * gain; });
}

void KestroLumenfold::RunModule(EModule module, double** in, int nFrames)
{
  // A module runs only while both its own and the global bypass read exactly 0.
  const bool globalActive = Cached(kParamGlobalBypass) == 0.0;
  auto active = [&](int bypassParam) { return globalActive && Cached(bypassParam) == 0.0; };
  switch (module)
  {
    case kModuleEqualizer:
      mEqualizer->setNumChans(mChannels.load());
      UpdateEqParameters();
      mSpectrum->Feed(in, mChainChannels, nFrames);
      // With no channel connected there is nothing to equalize.
      if (active(kParamEqBypass) && mChainChannels > 0)
        mEqualizer->process(in, nFrames);
      break;
    case kModuleCompressor:
      UpdateCompParameters();
      mComp->setNumChans(mChainChannels);
      mComp->setExternalSideChain(false);
      if (active(kParamCompBypass))
        mComp->process(in, nFrames);
      break;
    case kModuleClipper:
      mClipper->setNumChans(mChainChannels);
      UpdateClipParameters();
      if (active(kParamClipBypass))
        mClipper->process(in, nFrames);
      break;
    case kModuleLimiter:
      mLimiter->setNumChans(mChainChannels);
      mLimiter->setExternalSideChain(false);
      UpdateLimitParameters();
      if (active(kParamLimitBypass))
        mLimiter->process(in, nFrames);
      break;
    default:
      // An order received from outside may name no module: the slot stays empty.
      break;
  }
}

#include <algorithm>
#include <cmath>

#include "dsp/Decibels.h"
#include "plugin/KestroLumenfold.h"
#include "plugin/ScopedFlushToZero.h"

namespace
{
constexpr double kDenormalOffset = 1e-10;
} // namespace

// The framework hands one buffer per channel of the widest layout, none of them null, and at
// most the block size given at reset.
void KestroLumenfold::ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames)
{
  if (nFrames < 1)
    return;
  const ScopedFlushToZero flushToZero;
  const std::lock_guard<std::mutex> moduleSettings(mModuleSettingsLock);

  const int connected = std::min(NChannelsConnected(iplug::kInput), kIOChannels);
  if ((connected == 0 ? 2 : connected) != mChannels.load())
    ResetIfSetupChanged();
  mTempo.store(GetTempo(), std::memory_order_relaxed);

  // A damaged sample from the host is heard and metered as silence: one NaN would otherwise
  // stay in the meters' filters and the modules' states.
  for (int ch = 0; ch < kIOChannels; ++ch)
    std::for_each(inputs[ch], inputs[ch] + nFrames, [](double& x) { x = std::isfinite(x) ? x : 0.0; });

  mInLoudness.Feed(inputs, nFrames);
  mInTruePeak.Process(inputs, nFrames);

  const bool bypassed = Cached(kParamGlobalBypass) != 0.0;
  const double inputGain = bypassed ? 1.0 : dbToLinear(Cached(kParamInputGain));
  const double outputGain = bypassed ? 1.0 : dbToLinear(Cached(kParamOutputGain));
  for (int ch = 0; ch < kIOChannels; ++ch)
    std::for_each(inputs[ch], inputs[ch] + nFrames, [inputGain](double& x) { x *= inputGain; });
  const int offsetChannels = std::min(mChannels.load(), kIOChannels);
  for (int ch = 0; ch < offsetChannels; ++ch)
    std::for_each(inputs[ch], inputs[ch] + nFrames, [](double& x) { x += kDenormalOffset; });

  mChainChannels = connected;
  mChainOutputGain = outputGain;
  mOverSampler.ProcessBlock(inputs, outputs, nFrames, connected, connected,
                            [this](double** chainIn, double** chainOut, int frames) {
                              RunChain(chainIn, chainOut, frames);
                            });
  // Outputs of channels that are not connected are silent, never left with older data.
  for (int ch = connected; ch < kIOChannels; ++ch)
    std::fill_n(outputs[ch], nFrames, 0.0);

  mOutLoudness.Feed(outputs, nFrames);
  mOutTruePeak.Process(outputs, nFrames);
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

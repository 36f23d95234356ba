/*
 * Keeps processing matched to the host's sample rate, block size and input channel count. A reset,
 * or a block that finds the channel count changed, reconfigures only when one of these differs
 * from the stored values. Reconfiguring picks the oversampling from the rate ratio, reports its
 * latency, resets the meters for the new count and rate, and gives the modules the oversampled
 * rate.
 */
#include "plugin/KestroLumenfold.h"
#include "plugin/Oversampling.h"

namespace
{
// Hosts that stop calling a plug-in with a short tail are told it rings for good.
constexpr int kEndlessTail = 0xFFFFFF;
} // namespace

void KestroLumenfold::OnReset()
{
  ResetIfSetupChanged();
  PrepareLoudnessMeters();
}

int KestroLumenfold::GetOversampling() const
{
  return iplug::FactorRate(OversamplingForRatio(mOversamplingRatio.load()).factor);
}

void KestroLumenfold::ResetIfSetupChanged()
{
  const int blockSize = GetBlockSize();
  const double sampleRate = GetSampleRate();
  const int connected = NChannelsConnected(iplug::kInput);
  // With no input connected, the setup is treated as stereo, matching ProcessBlock's check.
  const int channels = connected == 0 ? 2 : connected;
  if (blockSize != mBlockSize.load() || sampleRate != static_cast<double>(mSampleRate.load()) ||
      channels != mChannels.load())
    ResetProcessing(sampleRate, blockSize, channels);

  const iplug::EHost host = GetHost();
  if (host == iplug::kHostLogic || host == iplug::kHostGarageBand)
    SetTailSize(kEndlessTail);
}

void KestroLumenfold::ResetProcessing(double sampleRate, int blockSize, int channels)
{
  const int rate = static_cast<int>(sampleRate);
  mSampleRate.store(rate);
  mBlockSize.store(blockSize);
  mChannels.store(channels);
  const int ratio = OversamplingRatio(rate);
  // At 48000 Hz the ratio is 4, giving 4x and a latency of 5 host samples; at 192000 Hz it is 1,
  // so there is no oversampling.
  mOversamplingRatio.store(ratio);

  const Oversampling oversampling = OversamplingForRatio(ratio);
  if (oversampling.factor != mOverSampler.GetFactor())
    mOverSampler.SetOverSampling(oversampling.factor);
  mOverSampler.Reset(blockSize);
  SetLatency(oversampling.latency);

  // Setting the rate starts each meter's measurement anew for the channel count.
  for (AutoGainLUFS* meter : LoudnessMeters())
  {
    meter->SetNumChannels(channels);
    meter->SetSampleRate(rate);
  }

  // The modules run inside the oversampler: at 44100 Hz, ratio 4 gives 176400 Hz.
  const int processingRate = iplug::FactorRate(oversampling.factor) * rate;
  mComp->setSampleRate(processingRate);
  mLimiter->setSampleRate(processingRate);
  mEqualizer->setSampleRate(processingRate);
  mLimiter->setAutoRelease(false);
  mEqualizer->setNumChans(channels);
  mSpectrum->Reset();
}

void KestroLumenfold::OnIdle()
{
  // Resets on the audio thread used up spare meter states; the timer makes the next ones.
  PrepareLoudnessMeters();
}

void KestroLumenfold::PrepareLoudnessMeters()
{
  for (AutoGainLUFS* meter : LoudnessMeters())
    meter->PrepareSpares();
}

std::array<AutoGainLUFS*, kNumLoudnessMeters> KestroLumenfold::LoudnessMeters()
{
  return {&mInMomentary, &mInShortTerm, &mInIntegrated, &mInTruePeak,
          &mOutMomentary, &mOutShortTerm, &mOutIntegrated, &mOutTruePeak};
}

/*
 * Checks what a reset derives from the host's rate and channel count. This covers the integer
 * sample rate, the oversampling ratio, the oversampler factor and the latency the host is told,
 * the meters' rate and channel count, and the tail size. The rate table pairs each host rate with
 * its expected ratio, factor and latency; a ratio with no matching factor leaves the oversampler
 * off. The remaining tests cover a rate change that keeps the block size, zero connected inputs, a
 * rate below 1 Hz, host-dependent tails, and an engine that has not been reset yet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/EngineHarness.h"

namespace
{
using namespace kl::test;

struct RateCase
{
  double hostRate;
  int ratio;
  // Only ratios 2, 4 and 8 have a factor; every other ratio expects kNone.
  iplug::EFactor factor;
  // Latency the host is told, in host frames; it is 0 whenever the factor is kNone.
  int latency;
};

const RateCase kRateCases[] = {
  {16000.0, 12, iplug::kNone, 0},  {22050.0, 8, iplug::k8x, 5},   {24000.0, 8, iplug::k8x, 5},
  {32000.0, 6, iplug::kNone, 0},   {44100.0, 4, iplug::k4x, 5},   {48000.0, 4, iplug::k4x, 5},
  {64000.0, 3, iplug::kNone, 0},   {88200.0, 2, iplug::k2x, 4},   {96000.0, 2, iplug::k2x, 4},
  {176400.0, 1, iplug::kNone, 0},  {192000.0, 1, iplug::kNone, 0}, {384000.0, 0, iplug::kNone, 0},
  {44100.5, 4, iplug::k4x, 5},
};
} // namespace

TEST(Reset, HostRateChoosesRatioFactorAndLatency)
{
  for (const RateCase& c : kRateCases)
  {
    SCOPED_TRACE(c.hostRate);
    EngineHarness engine(c.hostRate, 256, 2);
    // The host rate is truncated to an integer, so 44100.5 reads back as 44100.
    EXPECT_EQ(engine->mSampleRate.load(), static_cast<int>(c.hostRate));
    EXPECT_EQ(engine->mOversamplingRatio.load(), c.ratio);
    EXPECT_EQ(engine->mOverSampler.GetFactor(), c.factor);
    // The reported rate comes from the factor, not the ratio. A 16000 Hz host with ratio 12
    // therefore reports the same as no oversampling.
    EXPECT_EQ(engine->HostGetOversampling(), iplug::FactorRate(c.factor)) << "what a host is told";
    EXPECT_EQ(engine->HostGetLatency(), c.latency);
    // Meters run at the host rate, not at the processing rate.
    EXPECT_EQ(engine->mInMomentary.GetSampleRate(), static_cast<int>(c.hostRate));
    EXPECT_EQ(engine->mOutTruePeak.GetNumChannels(), 2);
  }
}

// The spectrum runs at the processing rate: a tone shows at bin frequency × 16384 / rate.
TEST(Reset, SpectrumRunsAtTheProcessingRate)
{
  // At 48000 Hz, processing runs 4× higher. At 32000 Hz, ratio 6 has no factor, so processing
  // stays at the host rate.
  for (const auto& [hostRate, processingRate] : {std::pair{48000.0, 192000.0}, std::pair{32000.0, 32000.0}})
  {
    SCOPED_TRACE(hostRate);
    EngineHarness engine(hostRate, 512, 2);
    engine.set(kParamGlobalBypass, 1.0);
    // Host frames for two transforms at the processing rate, plus margin. With transform size N at
    // 48000 Hz this is 2N × 48000 / 192000 = N / 2 frames, plus 1024.
    const int frames = static_cast<int>(2 * SpectrumFeed::kFFTSize * hostRate / processingRate) + 1024;
    engine.process(EngineHarness::Channels(2, sine(1000.0, hostRate, frames)));
    const double* magnitudes = engine->mSpectrum->GetSpectrumMagnitudes();
    int loudest = 0;
    // Bin 0 is the first candidate, so the search starts at bin 1.
    for (int b = 1; b < SpectrumFeed::kNumMagnitudes; ++b)
      if (magnitudes[b] > magnitudes[loudest])
        loudest = b;
    // Worked values: 1000 × 16384 / 192000 ≈ 85.3, and 1000 × 16384 / 32000 = 512. Either must be
    // within one bin.
    EXPECT_NEAR(loudest, 1000.0 * SpectrumFeed::kFFTSize / processingRate, 1.0);
  }
}

TEST(Reset, NewRateAndChannelsResetFullyAndKeepTheBlockSize)
{
  EngineHarness engine(44100.0, 1024, 2);
  // New rate, mono in and out, same block size. 96000 maps to ratio 2 and the 2x factor.
  engine->HostSetupProcessing(96000.0, 1024, 1, 1);
  EXPECT_EQ(engine->mOverSampler.GetFactor(), iplug::k2x);
  EXPECT_EQ(engine->mBlockSize.load(), 1024);
  EXPECT_EQ(engine->mChannels.load(), 1);
  EXPECT_EQ(engine->mInIntegrated.GetNumChannels(), 1);

  const EngineHarness::Channels tone(1, sine(1000.0, 96000.0, 1024));
  // Processed in blocks of 1024, the size given at setup.
  const auto out = engine.process(tone, 1024);
  // The peak is read from frame 512 on, past the start of the output.
  EXPECT_GT(peak(out[0], 512), 0.4);
}

TEST(Reset, NoConnectedInputCountsAsTwoChannels)
{
  // With zero connected inputs, the channel count falls back to two.
  EngineHarness engine(48000.0, 512, 0);
  EXPECT_EQ(engine->mChannels.load(), 2);
  EXPECT_EQ(engine->mInMomentary.GetNumChannels(), 2);
  // Processing stereo audio afterwards leaves the count at two.
  engine.process(EngineHarness::Channels(2, std::vector<double>(2048, 0.5)));
  EXPECT_EQ(engine->mChannels.load(), 2);
}

// A rate that truncates to 0 Hz has no oversampling ratio; nothing divides by it.
TEST(Reset, RateBelowOneHertzRunsWithoutOversampling)
{
  // 0.5 Hz truncates to 0, which gives ratio 0 and factor kNone.
  EngineHarness engine(0.5, 512, 2);
  EXPECT_EQ(engine->mSampleRate.load(), 0);
  EXPECT_EQ(engine->mOversamplingRatio.load(), 0);
  EXPECT_EQ(engine->mOverSampler.GetFactor(), iplug::kNone);
  EXPECT_EQ(engine->HostGetLatency(), 0);
  // Every output sample must stay finite, even at a 0 Hz rate.
  const auto out = engine.process(EngineHarness::Channels(2, std::vector<double>(1024, 0.25)));
  for (double x : out[0])
    ASSERT_TRUE(std::isfinite(x));
}

TEST(Reset, LogicAndGarageBandGetAnEndlessTail)
{
  // The first two host names expect the fixed tail; any other host starts at 0.
  for (const auto& [host, tail] : {std::pair{"Logic Pro X", 16777215}, std::pair{"GarageBand", 16777215},
                                   std::pair{"Reaper", 0}})
  {
    SCOPED_TRACE(host);
    EngineHarness engine(48000.0, 512, 2, host);
    EXPECT_EQ(engine->HostGetTailSize(), tail);
    // A tail set before OnReset survives for the other host. For the first two it is replaced at
    // reset by their fixed tail.
    engine->SetTailSize(7);
    engine->OnReset();
    EXPECT_EQ(engine->HostGetTailSize(), tail == 0 ? 7 : tail);
  }
}

TEST(Reset, BeforeTheFirstResetTheEngineWaitsAt4xWithoutMeasurements)
{
  // Made directly with empty instance info, so no reset has run yet.
  const std::unique_ptr<KestroLumenfold> plug(static_cast<KestroLumenfold*>(iplug::MakePlug(iplug::InstanceInfo{})));
  EXPECT_EQ(plug->mOverSampler.GetFactor(), iplug::k4x);
  // Four of the meters read -100 before any audio has been measured.
  for (AutoGainBase* meter : {static_cast<AutoGainBase*>(&plug->mInMomentary), static_cast<AutoGainBase*>(&plug->mInShortTerm),
                              static_cast<AutoGainBase*>(&plug->mOutIntegrated), static_cast<AutoGainBase*>(&plug->mOutShortTerm)})
    EXPECT_EQ(meter->GetMaxInputLevel(), -100.0);
  // The equalizer and band 5 already exist before the first reset.
  ASSERT_NE(plug->mEqualizer, nullptr);
  EXPECT_NE(plug->mEqualizer->getBand(5), nullptr);
}

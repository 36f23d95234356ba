#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "support/EngineHarness.h"

namespace
{
using namespace kl::test;

constexpr double kRate = 48000.0;
constexpr int kFrames = 9600;
// Past the oversampler's latency and the filters' settling.
constexpr std::size_t kSettled = 4800;

EngineHarness::Channels Tone(double amplitude = 0.5, int channels = 2)
{
  return EngineHarness::Channels(static_cast<std::size_t>(channels), sine(1000.0, kRate, kFrames, amplitude));
}

} // namespace

TEST(ProcessBlock, GainsApplyUnlessGloballyBypassed)
{
  for (const double bypass : {0.0, 1.0})
  {
    SCOPED_TRACE(bypass);
    EngineHarness engine;
    engine.set(kParamInputGain, -6.0);
    engine.set(kParamOutputGain, -12.0);
    engine.set(kParamClipBypass, 1.0);
    engine.set(kParamGlobalBypass, bypass);
    const auto out = engine.process(Tone(0.5));
    const double expectedDb = bypass != 0.0 ? 0.0 : -18.0;
    EXPECT_NEAR(decibels(peak(out[0], kSettled) / 0.5), expectedDb, 0.05);
    EXPECT_NEAR(decibels(peak(out[1], kSettled) / 0.5), expectedDb, 0.05);
  }
}

// Under global bypass changed parameters still reach the modules and their flags clear.
TEST(ProcessBlock, GlobalBypassStillAppliesParameters)
{
  EngineHarness engine;
  engine.set(kParamGlobalBypass, 1.0);
  engine.set(kParamClipGain, 12.0);
  engine.set(kParamCompThreshold, -30.0);
  engine.set(EqParam(3, kEqBandFreq), 250.0);
  engine.process(Tone());
  for (const int param : {static_cast<int>(kParamClipGain), static_cast<int>(kParamCompThreshold),
                          EqParam(3, kEqBandFreq), static_cast<int>(kParamLimitReleaseMs)})
    EXPECT_FALSE(engine->mParamChanged[static_cast<std::size_t>(param)].load()) << param;
  EXPECT_EQ(engine->mEqualizer->getBand(3)->GetFreq(), 250);
}

TEST(ProcessBlock, ModuleBypassSkipsOnlyThatModule)
{
  for (const double bypass : {0.0, 1.0})
  {
    SCOPED_TRACE(bypass);
    EngineHarness engine;
    engine.set(kParamSoftClip, 0.0);
    engine.set(kParamClipGain, 12.0);
    engine.set(kParamLimitBypass, 1.0);
    engine.set(kParamClipBypass, bypass);
    const auto out = engine.process(Tone(0.5));
    EXPECT_FALSE(engine->mParamChanged[kParamClipGain].load());
    // A hard clip's harmonics ring a little in the downsampling filter.
    EXPECT_NEAR(peak(out[0], kSettled), bypass != 0.0 ? 0.5 : 1.0, 0.05);
  }
}

// Band 0 boosts the tone before or after a hard clip at full scale; the order decides.
TEST(ProcessBlock, ModuleOrderDecidesTheChain)
{
  struct OrderCase
  {
    std::array<EModule, 4> order;
    double expectedPeak;
  };
  const EModule none = static_cast<EModule>(7);
  const OrderCase cases[] = {
    {{kModuleEqualizer, kModuleCompressor, kModuleClipper, kModuleLimiter}, 1.0},
    {{kModuleLimiter, kModuleClipper, kModuleCompressor, kModuleEqualizer}, 0.6 * 1.9953},
    {{kModuleEqualizer, none, kModuleClipper, kModuleLimiter}, 1.0},
    {{kModuleClipper, static_cast<EModule>(INT_MIN), none, kModuleEqualizer}, 0.6 * 1.9953},
  };
  for (const OrderCase& c : cases)
  {
    EngineHarness engine;
    engine.setOrder(c.order[0], c.order[1], c.order[2], c.order[3]);
    engine.set(EqParam(0, kEqBandOn), 1.0);
    engine.set(EqParam(0, kEqBandGain), 6.0);
    engine.set(kParamSoftClip, 0.0);
    engine.set(kParamLimitBypass, 1.0);
    const auto out = engine.process(Tone(0.6));
    EXPECT_NEAR(peak(out[0], kSettled), c.expectedPeak, 0.05) << c.order[0] << c.order[1] << c.order[2] << c.order[3];
  }
}

TEST(ProcessBlock, EmptySlotLeavesItsModuleUntouched)
{
  EngineHarness engine;
  engine.setOrder(kModuleEqualizer, static_cast<EModule>(7), kModuleClipper, kModuleLimiter);
  engine.set(kParamCompThreshold, -30.0);
  engine.process(Tone());
  EXPECT_TRUE(engine->mParamChanged[kParamCompThreshold].load());
  EXPECT_TRUE(engine->mParamChanged[kParamCompAttack].load());
  EXPECT_FALSE(engine->mParamChanged[kParamClipGain].load());
  EXPECT_FALSE(engine->mParamChanged[EqParam(0, kEqBandOn)].load());
}

// At 4x a transform needs 4097 host frames from one equalizer slot, and a quarter of that from four.
TEST(ProcessBlock, RepeatedEqualizerFeedsTheSpectrumOncePerSlot)
{
  for (const EModule second : {kModuleCompressor, kModuleEqualizer})
  {
    EngineHarness engine;
    engine.setOrder(kModuleEqualizer, second, second, second);
    engine.process(EngineHarness::Channels(2, sine(1000.0, kRate, 2048)));
    const double bin = engine->mSpectrum->GetSpectrumMagnitudes()[85];
    if (second == kModuleEqualizer)
      EXPECT_GT(bin, -60.0);
    else
      EXPECT_EQ(bin, -std::numeric_limits<double>::infinity());
  }
}

// One connected channel: the second input buffer is still scaled, the second output is silent.
TEST(ProcessBlock, MonoBlockScalesBothInputsAndSilencesTheSecondOutput)
{
  EngineHarness engine(kRate, 512, 1);
  engine.set(kParamInputGain, -6.0);
  std::vector<double> left(512, 0.5), right(512, 0.5), outLeft(512, 0.0), outRight(512, 7.0);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  engine->ProcessBlock(inputs, outputs, 512);
  EXPECT_NEAR(right[0], 0.5 * std::pow(10.0, -6.0 / 20.0), 1e-12);
  for (double x : outRight)
    ASSERT_EQ(x, 0.0);
  EXPECT_GT(peak(outLeft, 64), 0.1);
  EXPECT_EQ(engine->mInTruePeak.GetNumChannels(), 1);
}

TEST(ProcessBlock, NullChannelBuffersAreNeverTouched)
{
  for (const int connected : {0, 1})
  {
    SCOPED_TRACE(connected);
    EngineHarness engine(kRate, 512, connected);
    std::vector<double> left(512, 0.5), outLeft(512, 7.0);
    double* inputs[] = {left.data(), nullptr};
    double* outputs[] = {outLeft.data(), nullptr};
    for (int block = 0; block < 4; ++block)
      engine->HostProcess(inputs, outputs, 512);
    if (connected == 0)
    {
      for (double x : outLeft)
        ASSERT_EQ(x, 7.0) << "a channel the host did not connect is not written";
    }
  }
}

// The first block after the channel count changes resets before feeding the input meters, so
// they measure that very block, with the new count.
TEST(ProcessBlock, ChannelChangeResetsBeforeMetering)
{
  EngineHarness engine;
  engine.process(Tone(0.9));
  engine->HostSetConnectedChannels(1, 1);
  engine.process(EngineHarness::Channels(1, sine(1000.0, kRate, 512, 0.1)));
  EXPECT_EQ(engine->mChannels.load(), 1);
  EXPECT_EQ(engine->mInTruePeak.GetNumChannels(), 1);
  EXPECT_NEAR(engine->mInTruePeak.GetMaxInputLevel(), 0.1, 0.005);
}

// A block longer than the block size given at reset runs in pieces with the same result.
TEST(ProcessBlock, LongBlocksMatchBlocksOfTheResetSize)
{
  EngineHarness sliced(kRate, 256, 2);
  EngineHarness whole(kRate, 256, 2);
  const auto input = Tone(0.7);
  const auto expected = sliced.process(input, 256);
  std::vector<std::vector<double>> scratchInput = input;
  double* inputs[] = {scratchInput[0].data(), scratchInput[1].data()};
  std::vector<std::vector<double>> result(2, std::vector<double>(kFrames, 0.0));
  double* outputs[] = {result[0].data(), result[1].data()};
  whole->HostProcess(inputs, outputs, kFrames);
  for (std::size_t c = 0; c < 2; ++c)
    for (std::size_t i = 0; i < result[c].size(); ++i)
      ASSERT_EQ(result[c][i], expected[c][i]) << c << ":" << i;
}

TEST(ProcessBlock, EmptyBlockDoesNothing)
{
  EngineHarness engine;
  engine->HostSetConnectedChannels(1, 1);
  engine.setTempo(90.0);
  double* none[] = {nullptr, nullptr};
  engine->ProcessBlock(none, none, 0);
  EXPECT_EQ(engine->mChannels.load(), 2);
  EXPECT_EQ(engine->mTempo.load(), 0.0);
}

// The spectrum follows the module order: the clipper's +12 dB shows in it only when the clipper
// runs before the equalizer.
TEST(ProcessBlock, SpectrumFollowsTheModuleOrder)
{
  const auto spectrumPeak = [](EModule first, EModule second) {
    EngineHarness engine;
    engine.set(kParamClipGain, 12.0);
    for (const int bypass : {kParamEqBypass, kParamCompBypass, kParamLimitBypass})
      engine.set(bypass, 1.0);
    engine.setOrder(first, second, kModuleCompressor, kModuleLimiter);
    engine.process(Tone(0.05));
    const double* magnitudes = engine->mSpectrum->GetSpectrumMagnitudes();
    return *std::max_element(magnitudes + 80, magnitudes + 91); // 1 kHz at 192 kHz is bin 85
  };
  const double clipperFirst = spectrumPeak(kModuleClipper, kModuleEqualizer);
  const double equalizerFirst = spectrumPeak(kModuleEqualizer, kModuleClipper);
  EXPECT_NEAR(clipperFirst - equalizerFirst, 12.0, 0.3);
  EXPECT_NEAR(equalizerFirst, spectrumPeak(kModuleEqualizer, kModuleLimiter), 1e-9) << "the clipper after it is unseen";
}

// The spectrum sees the signal as it reaches the equalizer's slot, even with the equalizer bypassed.
TEST(ProcessBlock, SpectrumFollowsTheEqualizersSlot)
{
  EngineHarness engine;
  engine.set(kParamEqBypass, 1.0);
  engine.process(Tone(0.5), 512);
  engine.process(Tone(0.5), 512);
  const double* magnitudes = engine->mSpectrum->GetSpectrumMagnitudes();
  EXPECT_GT(magnitudes[85], -40.0);
}

// A non-finite input sample is played and metered as silence: the output and every meter read
// as if the host had sent 0 there.
TEST(ProcessBlock, NonFiniteInputSamplesAreSilence)
{
  EngineHarness damaged;
  EngineHarness clean;
  for (EngineHarness* engine : {&damaged, &clean})
  {
    engine->set(EqParam(0, kEqBandOn), 1.0);
    engine->set(EqParam(0, kEqBandGain), 6.0);
  }
  EngineHarness::Channels input = Tone();
  EngineHarness::Channels zeroed = input;
  const std::array<double, 3> bad = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity()};
  for (std::size_t k = 0; k < bad.size(); ++k)
  {
    input[k % 2][300 + 1000 * k] = bad[k];
    zeroed[k % 2][300 + 1000 * k] = 0.0;
  }
  const auto out = damaged.process(input);
  const auto expected = clean.process(zeroed);
  for (std::size_t c = 0; c < out.size(); ++c)
    for (std::size_t i = 0; i < out[c].size(); ++i)
      ASSERT_EQ(out[c][i], expected[c][i]) << c << " " << i;
  const auto meters = [](KestroLumenfold& plug) {
    return std::array<double, 4>{plug.mInMomentary.GetMaxInputLevel(), plug.mInShortTerm.GetMaxInputLevel(),
                                 plug.mInIntegrated.GetMaxInputLevel(), plug.mInTruePeak.GetMaxInputLevel()};
  };
  EXPECT_EQ(meters(damaged.plug()), meters(clean.plug()));
}

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

#include "support/AllocationObserver.h"
#include "EngineHarness.h"

namespace
{
std::atomic<int> gAllocations{0};

void CountAllocation(std::size_t)
{
  gAllocations.fetch_add(1, std::memory_order_relaxed);
}

// Every module in the chain and all six bands on, with the dynamic, analog and saturation stages.
void ActivateEverything(EngineHarness& engine)
{
  const int shapes[kNumEqBands] = {9, 12, 10, 16, 14, 2};
  const int freqs[kNumEqBands] = {40, 120, 900, 3000, 8000, 16000};
  for (int b = 0; b < kNumEqBands; ++b)
  {
    engine.Set(EqParam(b, kEqBandOn), 1.0);
    engine.Set(EqParam(b, kEqBandShape), shapes[b]);
    engine.Set(EqParam(b, kEqBandFreq), freqs[b]);
    engine.Set(EqParam(b, kEqBandGain), b % 2 ? 4.0 : -3.0);
    engine.Set(EqParam(b, kEqBandSatOn), b % 2);
    engine.Set(EqParam(b, kEqBandAnalogOn), 1.0);
    engine.Set(EqParam(b, kEqBandDynOn), b % 3 == 0);
  }
  engine.Set(kParamCompThreshold, -24.0);
  engine.Set(kParamClipGain, 3.0);
  engine.Set(kParamLimitGain, 6.0);
}
} // namespace

// Steady processing allocates nothing, also while parameters glide, the order changes and the
// spectrum transforms.
TEST(RealTime, ProcessBlockAllocatesNothing)
{
  EngineHarness engine(48000.0, 512, 2);
  ActivateEverything(engine);
  const EngineHarness::Channels tone(2, Sine(220.0, 48000.0, 512, 0.8));
  engine.Process(tone);

  std::vector<std::vector<double>> in = tone;
  std::vector<std::vector<double>> out(2, std::vector<double>(512, 0.0));
  double* inputs[] = {in[0].data(), in[1].data()};
  double* outputs[] = {out[0].data(), out[1].data()};
  gAllocations = 0;
  for (int block = 0; block < 200; ++block)
  {
    engine.Set(EqParam(block % kNumEqBands, kEqBandFreq), 200.0 + 37.0 * block);
    engine.Set(kParamCompAttack, block % 10);
    engine.Set(kParamLimitRelease, block % 10);
    engine.Set(EqParam(2, kEqBandSolo), block % 7 == 0);
    engine.SetOrder(static_cast<EModule>(block % 4), kModuleLimiter, kModuleClipper, kModuleEqualizer);
    in = tone;
    SetAllocationObserver(&CountAllocation);
    engine->ProcessBlock(inputs, outputs, 512);
    SetAllocationObserver(nullptr);
  }
  EXPECT_EQ(gAllocations.load(), 0);
  EXPECT_GT(engine->mSpectrum->GetSpectrumMagnitudes()[0], -std::numeric_limits<double>::infinity());
}

// A burst of non-numbers leaves no lasting damage: the chain plays normally again afterwards.
TEST(RealTime, NonFiniteInputDoesNotPoisonTheChain)
{
  EngineHarness engine(48000.0, 512, 2);
  ActivateEverything(engine);
  EngineHarness::Channels burst(2, std::vector<double>(512, std::numeric_limits<double>::quiet_NaN()));
  burst[1][7] = std::numeric_limits<double>::infinity();
  engine.Process(burst);
  const auto out = engine.Process(EngineHarness::Channels(2, Sine(440.0, 48000.0, 48000, 0.3)));
  for (std::size_t i = 24000; i < out[0].size(); ++i)
    ASSERT_TRUE(std::isfinite(out[0][i]) && std::isfinite(out[1][i])) << i;
  EXPECT_GT(Peak(out[0], 24000), 0.05);
}

// Denormal flushing is switched on only while a block runs.
TEST(RealTime, FlushToZeroModeIsRestoredAfterTheBlock)
{
  EngineHarness engine;
  volatile double tiny = std::numeric_limits<double>::denorm_min();
  engine.Process(EngineHarness::Channels(2, std::vector<double>(512, 0.1)));
  EXPECT_GT(tiny * 1.0, 0.0);
}

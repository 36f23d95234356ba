/*
 * Checks what a state restore hands on to the audio engine. After a successful restore, every
 * cached value equals its parameter and every change flag is raised. A failed restore leaves
 * parameters, cache and flags exactly as they were. RunningPlugin brings a plug-in to the state a
 * host would leave it in, so processed blocks have already cleared the flags raised during setup.
 * The message test checks that the loudness-reset message zeroes both true-peak meters and leaves
 * the six loudness meters without a finite reading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "StateTestSupport.h"

namespace
{
using namespace kl::test;

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;

// A plug-in as a host runs it: initialised, set up for stereo, fed `seconds` of a sine.
std::unique_ptr<KestroLumenfold> RunningPlugin(double amplitude, double seconds)
{
  auto plug = makeKestroLumenfold();
  // Initialised before processing is set up, then set up for stereo at 48 kHz in blocks of 480.
  plug->HostInitialize("Reaper");
  plug->HostSetupProcessing(kRate, kBlock, 2, 2);
  std::vector<double> left(kBlock);
  std::vector<double> right(kBlock);
  double* buffers[] = {left.data(), right.data()};
  // Only whole blocks are processed: 0.1 s gives 4800 / 480 = 10 blocks, and 1.0 s gives 100.
  const int blocks = static_cast<int>(seconds * kRate) / kBlock;
  for (int b = 0; b < blocks; ++b)
  {
    // Both channels get the same 997 Hz sine. It stays continuous across blocks because it uses
    // the absolute frame index b × kBlock + i.
    for (int i = 0; i < kBlock; ++i)
      left[static_cast<std::size_t>(i)] = right[static_cast<std::size_t>(i)] =
        amplitude * std::sin(2.0 * std::numbers::pi * 997.0 * (b * kBlock + i) / kRate);
    // The same buffers serve as input and output, so each block is processed in place.
    plug->HostProcess(buffers, buffers, kBlock);
  }
  return plug;
}

std::vector<double> CachedValues(const KestroLumenfold& plug)
{
  // Reads every cached value, one atomic load at a time, so the cache can be compared before and
  // after a restore.
  std::vector<double> values;
  for (const auto& value : plug.mParamCache)
    values.push_back(value.load());
  return values;
}
} // namespace

TEST(RestoreNotification, CacheTakesEveryRestoredValueAndEveryFlagIsRaised)
{
  const auto source = makeKestroLumenfold();
  // Values away from the defaults, so the restore visibly changes them.
  source->GetParam(kParamCompRatio)->Set(9.5);
  source->GetParam(kParamEqGain4)->Set(-7.3);
  source->GetParam(kParamClipGain)->Set(6.0);
  const std::string text = stateDocument(*source);

  const auto plug = RunningPlugin(0.1, 0.1);
  // The flags must be clear before the restore; otherwise the flags checked afterwards would prove
  // nothing.
  ASSERT_FALSE(plug->mParamChanged[kParamCompRatio].load()) << "the block applied the initial values";
  EXPECT_GE(plug->UnserializeState(framedChunk(text), 0), 0);
  for (int i = 0; i < kNumParams; ++i)
  {
    const auto idx = static_cast<std::size_t>(i);
    // Compared exactly: the cache must hold the parameter's own value.
    EXPECT_EQ(plug->mParamCache[idx].load(), plug->GetParam(i)->Value()) << i;
    EXPECT_TRUE(plug->mParamChanged[idx].load()) << i;
  }
  EXPECT_EQ(plug->mParamCache[kParamCompRatio].load(), 9.5);
  EXPECT_EQ(plug->mParamCache[kParamEqGain4].load(), -7.3);
}

// A failed restore leaves the parameters, the cache and the modules' flags as they were, so
// the engine never runs on values other than those the parameters hold.
TEST(RestoreNotification, FailedRestoreLeavesCacheAndFlagsAlone)
{
  const auto plug = RunningPlugin(0.1, 0.1);
  const std::vector<double> cached = CachedValues(*plug);
  const PluginSnapshot before(*plug);
  // Only the module order is damaged, because its first entry is a string. The params element is
  // valid, and its 9.5 must still not get through.
  const std::string damaged =
    "{\"modulesOrder\":[\"3\",2,1,0],\"params\":[{\"name\":\"Comp. Ratio\",\"value\":9.5}]}";

  // -1 reports the failure.
  EXPECT_EQ(plug->UnserializeState(framedChunk(damaged), 0), -1);
  EXPECT_EQ(PluginSnapshot(*plug), before);
  EXPECT_EQ(CachedValues(*plug), cached);
  // A spread of parameters across the modules; the failed attempt must raise none of their flags.
  for (const int i : {kParamCompRatio, kParamCompThreshold, kParamEqGain0, kParamClipGain, kParamLimitGain})
    EXPECT_FALSE(plug->mParamChanged[static_cast<std::size_t>(i)].load()) << i;
}

TEST(Messages, LoudnessResetRestartsAllEightMetersTruePeakToo)
{
  // One second at 0.5 gives every meter a reading.
  const auto plug = RunningPlugin(0.5, 1.0);
  const std::vector<AutoGainBase*> truePeaks = {&plug->mInTruePeak, &plug->mOutTruePeak};
  const std::vector<AutoGainBase*> loudness = {&plug->mInMomentary, &plug->mInShortTerm, &plug->mInIntegrated,
                                               &plug->mOutMomentary, &plug->mOutShortTerm, &plug->mOutIntegrated};
  for (AutoGainBase* meter : truePeaks)
    ASSERT_GT(meter->GetMaxInputLevel(), 0.1);
  for (AutoGainBase* meter : loudness)
    ASSERT_TRUE(std::isfinite(meter->GetMaxInputLevel()));

  // OnMessage returns true when it handles this tag.
  EXPECT_TRUE(plug->OnMessage(kMsgTagResetLoudness, iplug::kNoTag, 0, nullptr));
  for (AutoGainBase* meter : truePeaks)
    EXPECT_EQ(meter->GetMaxInputLevel(), 0.0);
  for (AutoGainBase* meter : loudness)
    EXPECT_FALSE(std::isfinite(meter->GetMaxInputLevel())) << "no audio measured since the reset";
}

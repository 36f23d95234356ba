/*
 * Tests the headless plug-in base through TestPlugin, which records what the base calls on it.
 * Each test builds a fresh plug-in, drives it through host-facing calls (initialization,
 * automation, editor sends, timer ticks, processing setup, process calls, state and presets), and
 * then checks the recorded changes, messages, resets and blocks. The base's return values and
 * getters are checked as well. The tests share no state.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

#include "TestPlugin.h"

using iplug::IParam;
using namespace kl::test;

TEST(PluginBase, InitializationNotifiesEveryParameterWithItsValue)
{
  TestPlugin plug;
  // Initialization notifies every parameter once, in index order, with source kReset. The name
  // passed here also sets the host identity.
  plug.HostInitialize("Reaper");
  ASSERT_EQ(plug.mChanges.size(), static_cast<std::size_t>(TestPlugin::kNumTestParams));
  for (int i = 0; i < TestPlugin::kNumTestParams; ++i)
  {
    EXPECT_EQ(plug.mChanges[static_cast<std::size_t>(i)].paramIdx, i);
    EXPECT_EQ(plug.mChanges[static_cast<std::size_t>(i)].source, iplug::kReset);
  }
  // Mode was declared with default 1.
  EXPECT_EQ(plug.mChanges[TestPlugin::kMode].value, 1.0);
  EXPECT_EQ(plug.GetHost(), iplug::kHostReaper);
}

TEST(PluginBase, AutomationConstrainsAndNotifiesOnTheCallingThread)
{
  TestPlugin plug;
  // Notifications are recorded on the calling thread. The main thread reads mChanges only after
  // join, which orders those writes before the reads.
  std::thread automation([&] {
    plug.HostSetParameterNormalized(TestPlugin::kMode, 0.8);   // 1.6 rounds to 2
    plug.HostSetParameterNormalized(TestPlugin::kSwitch, 0.5); // halves round up
  });
  const std::thread::id automationThread = automation.get_id();
  automation.join();

  ASSERT_EQ(plug.mChanges.size(), 2u);
  EXPECT_EQ(plug.mChanges[0].value, 2.0);
  EXPECT_EQ(plug.mChanges[1].value, 1.0);
  for (const TestPlugin::Change& change : plug.mChanges)
  {
    EXPECT_EQ(change.source, iplug::kHost);
    EXPECT_EQ(change.thread, automationThread);
  }
  // Value 2 at the top of Mode's 0..2 range normalizes back to exactly 1.0.
  EXPECT_DOUBLE_EQ(plug.HostGetParameterNormalized(TestPlugin::kMode), 1.0);
}

TEST(PluginBase, AutomationIgnoresUnknownIndicesAndNonFiniteValues)
{
  TestPlugin plug;
  // Two out-of-range indices, then non-finite values for a valid index. None of them may change a
  // value or notify.
  plug.HostSetParameterNormalized(-1, 0.5);
  plug.HostSetParameterNormalized(TestPlugin::kNumTestParams, 0.5);
  plug.HostSetParameterNormalized(TestPlugin::kGain, std::numeric_limits<double>::quiet_NaN());
  plug.HostSetParameterNormalized(TestPlugin::kGain, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(plug.mChanges.empty());
  EXPECT_EQ(plug.GetParam(TestPlugin::kGain)->Value(), 0.0);
  EXPECT_EQ(plug.HostGetParam(TestPlugin::kNumTestParams), nullptr);
}

TEST(PluginBase, EditorEditNotifiesAsUserInterfaceChange)
{
  TestPlugin plug;
  // Normalized 1.0 maps to Gain's maximum of 15, from its −30..15 range.
  plug.SendParameterValueFromUI(TestPlugin::kGain, 1.0);
  ASSERT_EQ(plug.mChanges.size(), 1u);
  EXPECT_EQ(plug.mChanges[0].source, iplug::kUI);
  EXPECT_EQ(plug.mChanges[0].value, 15.0);
}

TEST(PluginBase, MessagesFromTheEditorArriveAtOnceWithTheSendersBuffer)
{
  TestPlugin plug;
  // Four int32 values make the 16 bytes checked below.
  const std::array<int32_t, 4> order{3, 2, 1, 0};
  plug.SendArbitraryMsgFromUI(67, iplug::kNoTag, sizeof(order), order.data());
  ASSERT_EQ(plug.mMessages.size(), 1u);
  EXPECT_EQ(plug.mMessages[0].msgTag, 67);
  EXPECT_EQ(plug.mMessages[0].ctrlTag, iplug::kNoTag);
  EXPECT_EQ(plug.mMessages[0].dataSize, 16);
  // OnMessage receives the sender's own pointer, not a copy. The pointer is only valid while the
  // sender's buffer lives.
  EXPECT_EQ(plug.mMessages[0].data, order.data());

  // TestPlugin::OnMessage returns false only for tag 0, and both calls are recorded, making three
  // messages in all.
  EXPECT_TRUE(plug.HostSendMessageFromUI(68, 2, 0, nullptr));
  EXPECT_FALSE(plug.HostSendMessageFromUI(0, 0, 0, nullptr)) << "the plug-in's answer reaches the host";
  EXPECT_EQ(plug.mMessages.size(), 3u);
}

TEST(PluginBase, TimerTicksCallOnIdle)
{
  TestPlugin plug;
  for (int i = 0; i < 3; ++i)
    plug.HostTimerTick();
  EXPECT_EQ(plug.mIdleCalls, 3);
  EXPECT_EQ(iplug::kIdleTimerIntervalMs, 20);
}

TEST(PluginBase, SetupStoresRateBlockAndChannelsBeforeTheReset)
{
  TestPlugin plug;
  // Before any setup, the rate reads 44100 and no channels are connected.
  EXPECT_EQ(plug.GetSampleRate(), 44100.0);
  EXPECT_EQ(plug.NInChansConnected(), 0);

  // Setup triggers exactly one OnReset, and the new rate is already in place when it runs.
  plug.HostSetupProcessing(48000.0, 256, 1, 1);
  EXPECT_EQ(plug.mResets, 1);
  EXPECT_EQ(plug.mRateAtReset, 48000.0);
  EXPECT_EQ(plug.GetBlockSize(), 256);
  EXPECT_EQ(plug.NInChansConnected(), 1);
  EXPECT_EQ(plug.NOutChansConnected(), 1);

  plug.HostSetConnectedChannels(2, 2);
  EXPECT_EQ(plug.mResets, 1) << "a channel change alone does not reset";
  EXPECT_EQ(plug.NChannelsConnected(iplug::kInput), 2);

  // Six inputs are capped at 2, the widest layout of "1-1 2-2". A negative output count gives 0.
  plug.HostSetConnectedChannels(6, -1);
  EXPECT_EQ(plug.NInChansConnected(), 2) << "limited to the widest layout";
  EXPECT_EQ(plug.NOutChansConnected(), 0);
}

TEST(PluginBase, TimeInfoLatencyAndTail)
{
  TestPlugin plug;
  plug.HostSetTimeInfo({.mTempo = 97.5, .mSamplePos = 4096.0, .mTransportIsRunning = true});
  EXPECT_EQ(plug.GetTempo(), 97.5);
  EXPECT_EQ(plug.GetSamplePos(), 4096.0);
  EXPECT_TRUE(plug.GetTransportIsRunning());

  EXPECT_EQ(plug.HostGetLatency(), 0);
  plug.SetLatency(5);
  // 0xFFFFFF is 16777215, which the tail size returns unchanged.
  plug.SetTailSize(0xFFFFFF);
  EXPECT_EQ(plug.HostGetLatency(), 5);
  EXPECT_EQ(plug.HostGetTailSize(), 16777215);
}

TEST(PluginBase, ProcessingHandsEveryChannelABufferAndLeavesTheHostInputAlone)
{
  TestPlugin plug;
  plug.HostSetupProcessing(48000.0, 8, 1, 1);
  std::vector<double> in(8, 0.5);
  std::vector<double> out(8, 9.0);
  // Only one channel pointer is real. The recorder checks the first two pointers, so the base must
  // supply the missing buffer.
  double* inputs[] = {in.data(), nullptr};
  double* outputs[] = {out.data(), nullptr};
  plug.HostProcess(inputs, outputs, 8);

  ASSERT_EQ(plug.mBlocks.size(), 1u);
  EXPECT_EQ(plug.mBlocks[0].nInputs, 1);
  EXPECT_EQ(plug.mBlocks[0].nOutputs, 1);
  EXPECT_TRUE(plug.mBlocks[0].everyInputBuffer);
  EXPECT_TRUE(plug.mBlocks[0].everyOutputBuffer);
  // out started at 9.0, so equality shows the default processing copied the one connected input
  // through.
  EXPECT_EQ(out, in) << "the default passes connected channels through";
}

TEST(PluginBase, ProcessingWithoutHostBuffersStillHandsEveryChannelABuffer)
{
  TestPlugin plug;
  plug.HostSetupProcessing(48000.0, 8, 2, 2);
  // Null pointer arrays in place of host buffers.
  plug.HostProcess(nullptr, nullptr, 8);
  ASSERT_EQ(plug.mBlocks.size(), 1u);
  EXPECT_TRUE(plug.mBlocks[0].everyInputBuffer);
  EXPECT_TRUE(plug.mBlocks[0].everyOutputBuffer);
  EXPECT_EQ(plug.mBlocks[0].nFrames, 8);
}

TEST(PluginBase, DefaultProcessingSilencesOutputsWithoutInput)
{
  TestPlugin plug;
  // One input and two outputs. The output with no input must be overwritten from 9.0 to silence.
  plug.HostSetupProcessing(48000.0, 4, 1, 2);
  std::vector<double> in(4, 0.25);
  std::vector<double> left(4, 9.0);
  std::vector<double> right(4, 9.0);
  double* inputs[] = {in.data(), nullptr};
  double* outputs[] = {left.data(), right.data()};
  plug.HostProcess(inputs, outputs, 4);
  EXPECT_EQ(left, in);
  EXPECT_EQ(right, std::vector<double>(4, 0.0));
}

TEST(PluginBase, BlocksLongerThanAnnouncedAreProcessedInSlices)
{
  TestPlugin plug;
  // An announced block of 4 against 10 frames splits into slices of 4, 4 and 2. The output is
  // still continuous.
  plug.HostSetupProcessing(48000.0, 4, 2, 2);
  std::vector<double> left(10);
  std::vector<double> right(10);
  for (std::size_t i = 0; i < left.size(); ++i)
  {
    left[i] = static_cast<double>(i);
    right[i] = -static_cast<double>(i);
  }
  std::vector<double> outLeft(10);
  std::vector<double> outRight(10);
  double* inputs[] = {left.data(), right.data()};
  double* outputs[] = {outLeft.data(), outRight.data()};
  plug.HostProcess(inputs, outputs, 10);

  ASSERT_EQ(plug.mBlocks.size(), 3u);
  EXPECT_EQ(plug.mBlocks[0].nFrames, 4);
  EXPECT_EQ(plug.mBlocks[2].nFrames, 2);
  EXPECT_EQ(outLeft, left);
  EXPECT_EQ(outRight, right);
}

TEST(PluginBase, HostIdentificationByName)
{
  struct Case
  {
    const char* name;
    iplug::EHost host;
  };
  // Spelling and case variants map to the same host. Unrecognized, empty and null names all give
  // kHostUnknown.
  const Case cases[] = {
    {"Logic Pro", iplug::kHostLogic},     {"Logic", iplug::kHostLogic},       {"logic pro x", iplug::kHostLogic},
    {"GarageBand", iplug::kHostGarageBand}, {"REAPER", iplug::kHostReaper},  {"Cubase", iplug::kHostCubase},
    {"Pro Tools", iplug::kHostProTools},  {"Ableton Live", iplug::kHostAbletonLive},
    {"kestrolumenfold", iplug::kHostUnknown}, {"", iplug::kHostUnknown},   {nullptr, iplug::kHostUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(iplug::LookUpHost(c.name), c.host) << (c.name ? c.name : "null");
  // The numeric values of these two enumerators are fixed here.
  EXPECT_EQ(iplug::kHostLogic, 21);
  EXPECT_EQ(iplug::kHostGarageBand, 22);

  TestPlugin plug;
  // A plug-in that was never initialized reports kHostUninit, not kHostUnknown.
  EXPECT_EQ(plug.GetHost(), iplug::kHostUninit);
}

TEST(PluginBase, HostStateEndsWithTheBypassTrailer)
{
  TestPlugin plug;
  plug.GetParam(TestPlugin::kGain)->Set(-6.0);
  std::vector<uint8_t> state;
  ASSERT_TRUE(plug.HostGetState(state));
  // One double per parameter (4 × 8 = 32 bytes) plus a 4-byte trailer, 36 bytes in all.
  ASSERT_EQ(state.size(), TestPlugin::kNumTestParams * sizeof(double) + 4);
  int32_t trailer = -1;
  // The trailer is the last four bytes. It reads 0 because the plug-in is not bypassed.
  std::memcpy(&trailer, state.data() + state.size() - 4, 4);
  EXPECT_EQ(trailer, 0);

  // The trailer is read where the plug-in's own state ends.
  int32_t bypassed = 1;
  std::memcpy(state.data() + state.size() - 4, &bypassed, 4);
  TestPlugin restored;
  // The restore sets every value and the bypass. Every parameter is notified with source
  // kPresetRecall.
  ASSERT_TRUE(restored.HostSetState(state.data(), static_cast<int>(state.size())));
  EXPECT_EQ(restored.GetParam(TestPlugin::kGain)->Value(), -6.0);
  EXPECT_TRUE(restored.GetBypassed());
  ASSERT_EQ(restored.mChanges.size(), static_cast<std::size_t>(TestPlugin::kNumTestParams));
  EXPECT_EQ(restored.mChanges[0].source, iplug::kPresetRecall);
}

TEST(PluginBase, TruncatedHostStateIsRejectedWholesale)
{
  TestPlugin plug;
  plug.GetParam(TestPlugin::kGain)->Set(-6.0);
  std::vector<uint8_t> state;
  plug.HostGetState(state);

  TestPlugin restored;
  // 16 bytes hold only two of the four doubles, so the state is rejected. No value changes and
  // nothing is notified.
  EXPECT_FALSE(restored.HostSetState(state.data(), 2 * sizeof(double)));
  EXPECT_FALSE(restored.HostSetState(nullptr, 0));
  EXPECT_EQ(restored.GetParam(TestPlugin::kGain)->Value(), 0.0);
  EXPECT_TRUE(restored.mChanges.empty());

  // The 32 bytes of parameters without the trailer are accepted, and bypass stays off.
  EXPECT_TRUE(restored.HostSetState(state.data(), static_cast<int>(state.size() - 4))) << "the trailer is optional";
  EXPECT_FALSE(restored.GetBypassed());
}

TEST(PluginBase, PresetsFromNamedParamsAndDefaults)
{
  // Three preset slots, with chunks off.
  TestPlugin plug(TestPlugin::makeConfig(3, false));
  // The preset takes 2 named values. Mode is not named, yet the restore below brings it back to 1,
  // the value it had when the preset was made.
  EXPECT_TRUE(plug.MakePresetFromNamedParams("Loud", 2, TestPlugin::kGain, 12.0, TestPlugin::kSwitch, 1.0));
  EXPECT_EQ(plug.GetParam(TestPlugin::kGain)->Value(), 0.0) << "named values go to the preset only";
  // Only two slots remain free, so asking for 5 fills slots 1 and 2 with "Empty". Slot 3 does not
  // exist and reads nullptr.
  plug.MakeDefaultPreset(nullptr, 5);
  EXPECT_STREQ(plug.GetPresetName(0), "Loud");
  EXPECT_STREQ(plug.GetPresetName(1), "Empty");
  EXPECT_STREQ(plug.GetPresetName(2), "Empty");
  EXPECT_EQ(plug.GetPresetName(3), nullptr);
  // With every slot filled, a further preset is refused.
  EXPECT_FALSE(plug.MakePresetFromNamedParams("No room", 0));

  plug.GetParam(TestPlugin::kMode)->Set(0.0);
  ASSERT_TRUE(plug.RestorePreset("Loud"));
  EXPECT_EQ(plug.GetParam(TestPlugin::kGain)->Value(), 12.0);
  EXPECT_EQ(plug.GetParam(TestPlugin::kSwitch)->Value(), 1.0);
  EXPECT_EQ(plug.GetParam(TestPlugin::kMode)->Value(), 1.0);
  // The restore notifies every parameter once.
  EXPECT_EQ(plug.mChanges.size(), static_cast<std::size_t>(TestPlugin::kNumTestParams));

  // Slot 2 holds default values, so Gain returns to 0.
  ASSERT_TRUE(plug.RestorePreset(2));
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 2);
  EXPECT_EQ(plug.GetParam(TestPlugin::kGain)->Value(), 0.0);
  EXPECT_FALSE(plug.RestorePreset(3));
  EXPECT_FALSE(plug.RestorePreset("Missing"));
}

TEST(PluginBase, EnsureDefaultPresetGivesHostsAProgram)
{
  // No preset slots are configured. EnsureDefaultPreset adds one, already initialized.
  TestPlugin none(TestPlugin::makeConfig(0));
  ASSERT_EQ(none.NPresets(), 0);
  none.EnsureDefaultPreset();
  ASSERT_EQ(none.NPresets(), 1);
  EXPECT_TRUE(none.IsPresetInitialized(0));

  TestPlugin made(TestPlugin::makeConfig(1));
  made.MakePresetFromNamedParams("Default", 0);
  // An existing preset is kept: the count stays 1 and the name is unchanged.
  made.EnsureDefaultPreset();
  EXPECT_EQ(made.NPresets(), 1);
  EXPECT_STREQ(made.GetPresetName(0), "Default");
}

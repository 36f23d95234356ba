/*
 * A test plug-in built on the headless base that declares four parameters and records everything
 * the framework calls on it in public fields for tests to inspect. These include parameter changes
 * with their source and thread, editor messages, idle calls, resets with the rate in force, and
 * processed blocks. The three-argument OnParamChange stores the source before passing on to the
 * base. The one-argument form pairs each recorded change with the last stored source. Processing
 * and notification otherwise follow the base's defaults.
 */
#pragma once

#include <thread>
#include <vector>

#include "platform/iplug/IPlugHeadless.h"

namespace kl::test
{

// A small plug-in that records what the framework calls on it.
class TestPlugin : public iplug::IPlugHeadless
{
public:
  enum EParams
  {
    kGain,
    kMode,
    kSwitch,
    // This index gets no Init call in the constructor.
    kUndeclared,
    kNumTestParams
  };

  static constexpr int kTestUniqueID = iplug::FourCC("TsPl");

  // Only the preset count and chunk support vary. "1-1 2-2" makes two in, two out the widest
  // layout.
  static iplug::Config makeConfig(int nPresets = 1, bool doesChunks = true)
  {
    return iplug::Config{
      .nParams = kNumTestParams,
      .nPresets = nPresets,
      .channelIOStr = "1-1 2-2",
      .pluginName = "TestPlugin",
      .productName = "TestPlugin",
      .mfrName = "Tester",
      .vendorVersion = 0x00010203,
      .uniqueID = kTestUniqueID,
      .mfrID = iplug::FourCC("Test"),
      .latency = 0,
      .plugDoesMidiIn = false,
      .plugDoesMidiOut = false,
      .plugDoesMPE = false,
      .plugDoesChunks = doesChunks,
      .plugType = 0,
      .plugHasUI = false,
      .plugWidth = 0,
      .plugHeight = 0,
      .plugHostResize = false,
      .plugMinWidth = 0,
      .plugMaxWidth = 0,
      .plugMinHeight = 0,
      .plugMaxHeight = 0,
      .bundleID = "",
    };
  }

  explicit TestPlugin(const iplug::Config& config = makeConfig())
  : IPlugHeadless(iplug::InstanceInfo{}, config)
  {
    // Default 0 dB, range −30 to 15, step 0.1.
    GetParam(kGain)->InitGain("Gain", 0.0, -30.0, 15.0, 0.1);
    // Three states, 0 to 2, with default 1.
    GetParam(kMode)->InitEnum("Mode", 1, 3);
    GetParam(kSwitch)->InitBool("Switch", false);
  }

  struct Change
  {
    int paramIdx;
    iplug::EParamSource source;
    double value;
    std::thread::id thread;
  };

  struct Message
  {
    int msgTag;
    int ctrlTag;
    int dataSize;
    const void* data;
  };

  void OnParamChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override
  {
    mLastSource = source;
    IPlugHeadless::OnParamChange(paramIdx, source, sampleOffset);
  }

  void OnParamChange(int paramIdx) override
  {
    // The thread id lets tests check which thread delivered the notification.
    mChanges.push_back({paramIdx, mLastSource, GetParam(paramIdx)->Value(), std::this_thread::get_id()});
  }

  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data) override
  {
    mMessages.push_back({msgTag, ctrlTag, dataSize, data});
    // Returns false only for tag 0, so tests can see the answer travel back to the sender.
    return msgTag != 0;
  }

  void OnIdle() override { ++mIdleCalls; }

  void OnReset() override
  {
    ++mResets;
    // Reads the rate while the reset runs, showing whether setup stored it beforehand.
    mRateAtReset = GetSampleRate();
  }

  void ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames) override
  {
    // Only the first two input and output pointers are checked. The arrays the framework passes
    // must therefore hold at least two entries.
    mBlocks.push_back({nFrames, NInChansConnected(), NOutChansConnected(), inputs[0] != nullptr && inputs[1] != nullptr,
                       outputs[0] != nullptr && outputs[1] != nullptr});
    IPlugHeadless::ProcessBlock(inputs, outputs, nFrames);
  }

  struct Block
  {
    int nFrames;
    int nInputs;
    int nOutputs;
    bool everyInputBuffer;
    bool everyOutputBuffer;
  };

  std::vector<Change> mChanges;
  std::vector<Message> mMessages;
  std::vector<Block> mBlocks;
  int mIdleCalls = 0;
  int mResets = 0;
  double mRateAtReset = 0.0;

private:
  // Stays kUnknown until the first three-argument notification arrives.
  iplug::EParamSource mLastSource = iplug::kUnknown;
};

} // namespace kl::test

#pragma once

#include <array>
#include <atomic>

#include "platform/iplug/IPlugHeadless.h"
#include "plugin/Constants.h"
#include "plugin/ModuleOrder.h"

// The plug-in: one object per instance a host creates.
class KestroLumenfold final : public iplug::IPlugVST3
{
public:
  explicit KestroLumenfold(const iplug::InstanceInfo& info);
  ~KestroLumenfold() override;

  // Written on one thread and read on the other (audio and user interface), hence atomic.
  std::atomic<int> mChannels{-1};
  std::atomic<int> mBlockSize{0};
  // Whole hertz; 0 until the first reset.
  std::atomic<int> mSampleRate{0};
  std::atomic<int> mOversamplingRatio{1};
  // The module of each chain slot, also the tab order.
  std::array<std::atomic<EModule>, kNumModules> mModulesOrder{};
  std::atomic<int> mSelectedTab{0};
  // Each parameter's value in its own units, and whether it changed since its module last applied it.
  std::array<std::atomic<double>, kNumParams> mParamCache{};
  std::array<std::atomic<bool>, kNumParams> mParamChanged{};
  // Beats per minute, as the host gave it for the last block.
  std::atomic<double> mTempo{0.0};

  // Editor messages and the state document.
  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData) override;
  bool SerializeState(iplug::IByteChunk& chunk) const override;
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;
  ModuleOrder GetModuleOrder() const;
  void SetModuleOrder(const ModuleOrder& order);

private:
  void InitParameters();
};

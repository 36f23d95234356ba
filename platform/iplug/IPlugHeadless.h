#pragma once

#include <atomic>
#include <vector>

#include "platform/iplug/IHostedPlugin.h"
#include "platform/iplug/IPlugAPIBase.h"
#include "platform/iplug/IPlugProcessor.h"

namespace iplug
{

// The one plug-in base of this platform: every format entry hosts it the same way, so the three
// format names below are the same class.
class IPlugHeadless : public IPlugAPIBase, public IPlugProcessor, public IHostedPlugin
{
public:
  IPlugHeadless(const InstanceInfo& info, const Config& config);

  // Set by the host's bypass switch; saved with the state, after the plug-in's own chunk.
  bool GetBypassed() const { return mBypassed.load(std::memory_order_relaxed); }

  void HostInitialize(const char* hostName) override;
  void HostSetupProcessing(double sampleRate, int maxBlockSize, int inputChannels, int outputChannels) override;
  void HostSetConnectedChannels(int inputChannels, int outputChannels) override;
  void HostSetTimeInfo(const ITimeInfo& timeInfo) override;
  void HostProcess(double** inputs, double** outputs, int nFrames) override;
  const Config& HostGetConfig() const override;
  int HostNumParams() const override;
  const IParam* HostGetParam(int paramIdx) const override;
  void HostSetParameterNormalized(int paramIdx, double normalizedValue) override;
  double HostGetParameterNormalized(int paramIdx) const override;
  int HostGetLatency() const override;
  int HostGetTailSize() const override;
  int HostGetOversampling() const override;
  bool HostGetState(std::vector<uint8_t>& state) override;
  bool HostSetState(const uint8_t* data, int size) override;
  void HostTimerTick() override;
  bool HostSendMessageFromUI(int msgTag, int ctrlTag, int dataSize, const void* data) override;
  bool HostOpenEditor(bool window) override;
  void HostCloseEditor() override;
  bool HostEditorIsOpen() const override;
  bool HostEditorProcessWindow(int timeoutMs) override;
  const char* HostEditorError() const override;
  bool HostEditorRenderFrame() override;
  bool HostEditorRecordFrame() override;
  bool HostEditorWritePNG(const char* path) override;
  bool HostEditorMouseEvent(const IHostMouseEvent& event) override;
  bool HostEditorKey(int key, const char* utf8) override;
  bool HostEditorChooseMenuItem(int index) override;
  bool HostEditorAnswerTextEntry(const char* text) override;
  void HostEditorSetFilePrompt(IHostFilePrompt* prompt) override;
  void HostEditorSetClockMs(double nowMs) override;

protected:
  const InstanceInfo& GetInstanceInfo() const { return mInstanceInfo; }
  // The plug-in's own answer to HostGetOversampling: 1 unless it oversamples.
  virtual int GetOversampling() const { return 1; }

private:
  void AllocateBuffers(int maxBlockSize);

  InstanceInfo mInstanceInfo;
  std::atomic<bool> mBypassed{false};
  // The plug-in processes the framework's own copies of the inputs (it may write to them), and
  // scratch outputs stand in for the channels the host leaves out.
  std::vector<std::vector<sample>> mInputBuffers;
  std::vector<std::vector<sample>> mScratchOutputs;
  std::vector<sample*> mInputPointers;
  std::vector<sample*> mOutputPointers;
  int mBufferFrames = 0;
};

using IPlugVST3 = IPlugHeadless;
using IPlugVST2 = IPlugHeadless;
using IPlugAAX = IPlugHeadless;

} // namespace iplug

#pragma once

#include <functional>

#include "platform/iplug/IPluginBase.h"

namespace iplug
{

namespace igraphics
{
class IGraphics;
}

// The plug-in's conversation with its host and its editor: parameter-change hooks, editor
// messages, the idle timer and the editor's two functions.
class IPlugAPIBase : public IPluginBase
{
public:
  explicit IPlugAPIBase(const Config& config);

  // Called after a parameter changed, on the thread that changed it. The default forwards to
  // the one-argument form.
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1);
  virtual void OnParamChange(int paramIdx);
  // The editor's side of a change; nothing by default.
  virtual void OnParamChangeUI(int paramIdx, EParamSource source = kUnknown);
  // An arbitrary message from the editor; true when handled.
  virtual bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data);
  // Every kIdleTimerIntervalMs on the user-interface thread, with or without an editor.
  virtual void OnIdle();
  // After the editor has been built, each time it opens.
  virtual void OnUIOpen();

  // Delivered synchronously to OnMessage on the caller's thread; the data is not copied.
  void SendArbitraryMsgFromUI(int msgTag, int ctrlTag = kNoTag, int dataSize = 0, const void* data = nullptr);
  // An edit in the editor: sets the parameter and notifies the plug-in on the calling thread.
  void SendParameterValueFromUI(int paramIdx, double normalizedValue);
  // Host automation: sets the parameter (constrained) and notifies the plug-in on the calling
  // thread. Unknown indices and non-finite values are ignored.
  void SetParameterValueFromHost(int paramIdx, double normalizedValue);

  // Makes the graphics context when the host opens the editor window.
  std::function<igraphics::IGraphics*()> mMakeGraphicsFunc;
  // Fills a new graphics context with the editor's controls.
  std::function<void(igraphics::IGraphics*)> mLayoutFunc;

protected:
  // Calls OnParamChange for every parameter: the parameter-reset notification.
  void OnParamReset(EParamSource source) override;

private:
  bool SetParameterValue(int paramIdx, double normalizedValue);
};

} // namespace iplug

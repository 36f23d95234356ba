#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/IEditorView.h"
#include "platform/iplug/IPluginBase.h"

namespace iplug
{

// The plug-in's conversation with its host and its editor: parameter-change hooks, editor
// messages, the idle timer, the editor's two functions and the editor's life.
class IPlugAPIBase : public IPluginBase, public IEditorDelegate
{
public:
  explicit IPlugAPIBase(const Config& config);
  ~IPlugAPIBase() override;

  IParam* GetParam(int paramIdx) override { return IPluginBase::GetParam(paramIdx); }
  const IParam* GetParam(int paramIdx) const { return IPluginBase::GetParam(paramIdx); }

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
  // After the editor's graphics context and its controls were destroyed, each time it closes:
  // the place to release what the layout function made.
  virtual void OnUIClose();

  // Delivered synchronously to OnMessage on the caller's thread; the data is not copied.
  void SendArbitraryMsgFromUI(int msgTag, int ctrlTag = kNoTag, int dataSize = 0,
                              const void* data = nullptr) override;
  // An edit in the editor: sets the parameter and notifies the plug-in on the calling thread.
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  // Into the open editor; nothing without one.
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;
  // The open editor's graphics context, or null.
  igraphics::IGraphics* GetUI() override { return mEditor ? mEditor->GetUI() : nullptr; }

  // The 20 ms user-interface timer: brings the open editor up to date with parameter changes
  // made by the host or by a restore (edits from the editor are not echoed), then OnIdle.
  void OnTimer();

  // Opens the editor: make-graphics function, back end (off-screen image, or a window when
  // window is true), layout function, OnUIOpen, first frame. True when open.
  bool OpenEditor(bool window);
  // Destroys the graphics context with its controls, then calls OnUIClose.
  void CloseEditor();
  bool EditorIsOpen() const { return mEditor != nullptr; }
  // Why the last OpenEditor failed, or why the window ended without the user closing it.
  const char* GetEditorError() const { return mEditorError.c_str(); }
  // Window: handles its events and due frames; false once it ended (closed by the user, or its
  // display lost) or without one.
  bool ProcessEditorWindow(int timeoutMs);
  // Who answers file prompts of an editor without a window (null: cancelled). Not owned.
  void SetEditorFilePrompt(IHostFilePrompt* prompt);
  // The host's own clock for the editor, which stands at nowMs until the next call; without one
  // the editor runs on the steady clock.
  void SetEditorClockMs(double nowMs);
  // Host automation: sets the parameter (constrained) and notifies the plug-in on the calling
  // thread. Unknown indices and non-finite values are ignored.
  void SetParameterValueFromHost(int paramIdx, double normalizedValue);

  // Makes the graphics context when the host opens the editor window.
  std::function<igraphics::IGraphics*()> mMakeGraphicsFunc;
  // Fills a new graphics context with the editor's controls.
  std::function<void(igraphics::IGraphics*)> mLayoutFunc;
  // Shows a new graphics context off-screen or in a window: the graphics library's MakeEditorView.
  EditorViewFactory mMakeEditorViewFunc = nullptr;

protected:
  // Calls OnParamChange for every parameter: the parameter-reset notification.
  void OnParamReset(EParamSource source) override;
  // The open editor, or null.
  IEditorView* GetEditorView() { return mEditor.get(); }

private:
  bool SetParameterValue(int paramIdx, double normalizedValue);
  void MarkChangedForUI(int paramIdx);

  std::unique_ptr<IEditorView> mEditor;
  // Set by any thread that changes a parameter behind the editor's back; drained by OnTimer.
  std::unique_ptr<std::atomic<bool>[]> mChangedForUI;
  IHostFilePrompt* mFilePrompt = nullptr;
  std::optional<double> mEditorClockMs;
  std::string mEditorError;
};

} // namespace iplug

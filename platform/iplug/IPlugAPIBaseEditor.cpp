/*
 * Builds, drives and tears down the editor view, and drains the host-change flags into it on each
 * timer tick. The file prompt and the clock are kept in members, so they also reach an editor
 * opened later.
 */
#include "platform/iplug/IParam.h"
#include "platform/iplug/IPlugAPIBase.h"

namespace iplug
{

IPlugAPIBase::~IPlugAPIBase()
{
  // Destroys the editor while mChangedForUI and the other members still exist; by declaration
  // order it would go last.
  mEditor.reset();
}

void IPlugAPIBase::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  const IParam* param = GetParam(paramIdx);
  if (!mEditor || !param)
    return;
  mEditor->SetControlValueFromDelegate(paramIdx, normalized ? value : param->ToNormalized(value));
}

void IPlugAPIBase::OnTimer()
{
  if (mEditor)
    for (int i = 0; i < NParams(); ++i)
      if (mChangedForUI[static_cast<std::size_t>(i)].exchange(false, std::memory_order_acq_rel))
        SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
  OnIdle();
}

void IPlugAPIBase::SetEditorFilePrompt(IHostFilePrompt* prompt)
{
  mFilePrompt = prompt;
  if (mEditor)
    mEditor->SetFilePrompt(prompt);
}

void IPlugAPIBase::SetEditorClockMs(double nowMs)
{
  mEditorClockMs = nowMs;
  if (mEditor)
    mEditor->SetClockMs(nowMs);
}

bool IPlugAPIBase::OpenEditor(bool window)
{
  // When the editor is already open, the answer is true without building it again.
  if (mEditor)
    return true;
  mEditorError.clear();
  if (!mMakeGraphicsFunc || !mMakeEditorViewFunc)
  {
    mEditorError = "the plug-in has no editor";
    return false;
  }
  igraphics::IGraphics* graphics = mMakeGraphicsFunc();
  if (!graphics)
  {
    mEditorError = "the editor could not be created";
    return false;
  }
  // On failure the factory writes its own reason into mEditorError.
  mEditor = mMakeEditorViewFunc(graphics, window, GetPluginName(), mEditorError);
  if (!mEditor)
    return false;
  mEditor->SetFilePrompt(mFilePrompt);
  // What the layout and OnUIOpen start (animations) runs on the host's clock.
  if (mEditorClockMs)
    mEditor->SetClockMs(*mEditorClockMs);
  // Host changes made while no editor was open are in the values OnUIOpen pushes.
  for (int i = 0; i < NParams(); ++i)
    mChangedForUI[static_cast<std::size_t>(i)].store(false, std::memory_order_relaxed);
  if (mLayoutFunc)
    mLayoutFunc(mEditor->GetUI());
  OnUIOpen();
  mEditor->RenderFrame();
  return true;
}

void IPlugAPIBase::CloseEditor()
{
  if (!mEditor)
    return;
  // Reset before OnUIClose, so GetUI returns null inside it.
  mEditor.reset();
  OnUIClose();
}

bool IPlugAPIBase::ProcessEditorWindow(int timeoutMs)
{
  if (!mEditor)
    return false;
  if (mEditor->ProcessWindow(timeoutMs))
    return true;
  // The editor stays open until CloseEditor is called.
  mEditorError = mEditor->LostReason();
  return false;
}

} // namespace iplug

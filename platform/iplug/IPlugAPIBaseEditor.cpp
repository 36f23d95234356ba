#include <filesystem>

#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IGraphicsWindow.h"
#include "platform/iplug/IPlugAPIBase.h"

namespace iplug
{

void IPlugAPIBase::GraphicsDeleter::operator()(igraphics::IGraphics* graphics) const
{
  delete graphics;
}

void IPlugAPIBase::WindowDeleter::operator()(igraphics::IGraphicsWindow* window) const
{
  delete window;
}

IPlugAPIBase::~IPlugAPIBase()
{
  mWindow.reset();
  mGraphics.reset();
}

void IPlugAPIBase::OnTimer()
{
  if (mGraphics)
    for (int i = 0; i < NParams(); ++i)
      if (mChangedForUI[static_cast<std::size_t>(i)].exchange(false, std::memory_order_acq_rel))
        SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
  OnIdle();
}

void IPlugAPIBase::SetEditorFilePrompt(IHostFilePrompt* prompt)
{
  mFilePrompt = prompt;
  if (mGraphics)
    InstallFilePrompt();
}

void IPlugAPIBase::InstallFilePrompt()
{
  // A window asks the user itself.
  if (mWindow)
    return;
  IHostFilePrompt* prompt = mFilePrompt;
  if (!prompt)
  {
    mGraphics->SetFileDialogHandler(nullptr);
    return;
  }
  mGraphics->SetFileDialogHandler([prompt](igraphics::EFileAction action, const char* ext, std::string& path) {
    std::string chosen;
    if (!prompt->AnswerFilePrompt(action == igraphics::EFileAction::Save, ext, path.c_str(), chosen))
      return false;
    path = chosen;
    return true;
  });
}

bool IPlugAPIBase::OpenEditor(bool window)
{
  if (mGraphics)
    return true;
  mEditorError.clear();
  if (!mMakeGraphicsFunc)
  {
    mEditorError = "the plug-in has no editor";
    return false;
  }
  mGraphics.reset(mMakeGraphicsFunc());
  if (!mGraphics)
  {
    mEditorError = "the editor could not be created";
    return false;
  }
  if (window)
  {
    mWindow.reset(igraphics::MakeGraphicsWindow(*mGraphics, GetPluginName(), mEditorError).release());
    if (!mWindow)
    {
      mGraphics.reset();
      return false;
    }
  }
  InstallFilePrompt();
  // Host changes made while no editor was open are in the values OnUIOpen pushes.
  for (int i = 0; i < NParams(); ++i)
    mChangedForUI[static_cast<std::size_t>(i)].store(false, std::memory_order_relaxed);
  if (mLayoutFunc)
    mLayoutFunc(mGraphics.get());
  OnUIOpen();
  mGraphics->RenderFrame();
  return true;
}

void IPlugAPIBase::CloseEditor()
{
  if (!mGraphics)
    return;
  mWindow.reset();
  mGraphics.reset();
  OnUIClose();
}

bool IPlugAPIBase::ProcessEditorWindow(int timeoutMs)
{
  if (!mWindow)
    return false;
  if (mWindow->ProcessEvents(timeoutMs))
    return true;
  mEditorError = mWindow->LostReason();
  return false;
}

} // namespace iplug

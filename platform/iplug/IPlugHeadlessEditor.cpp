#include "platform/igraphics/IGraphics.h"
#include "platform/iplug/IPlugHeadless.h"

namespace iplug
{

bool IPlugHeadless::HostOpenEditor(bool window)
{
  return OpenEditor(window);
}

void IPlugHeadless::HostCloseEditor()
{
  CloseEditor();
}

bool IPlugHeadless::HostEditorIsOpen() const
{
  return EditorIsOpen();
}

bool IPlugHeadless::HostEditorProcessWindow(int timeoutMs)
{
  return ProcessEditorWindow(timeoutMs);
}

const char* IPlugHeadless::HostEditorError() const
{
  return GetEditorError();
}

bool IPlugHeadless::HostEditorRenderFrame()
{
  igraphics::IGraphics* ui = GetUI();
  if (!ui)
    return false;
  ui->RenderFrame();
  return true;
}

bool IPlugHeadless::HostEditorWritePNG(const char* path)
{
  const igraphics::IGraphics* ui = GetUI();
  return ui && ui->WritePNG(path);
}

bool IPlugHeadless::HostEditorMouseEvent(const IHostMouseEvent& event)
{
  igraphics::IGraphics* ui = GetUI();
  if (!ui)
    return false;
  const igraphics::IMouseMod mod(event.left, event.right, event.shift, event.control, event.alt);
  switch (event.type)
  {
    case IHostMouseEvent::kDown: ui->OnMouseDown(event.x, event.y, mod); break;
    case IHostMouseEvent::kUp: ui->OnMouseUp(event.x, event.y, mod); break;
    case IHostMouseEvent::kDrag: ui->OnMouseDrag(event.x, event.y, event.dX, event.dY, mod); break;
    case IHostMouseEvent::kDoubleClick: ui->OnMouseDblClick(event.x, event.y, mod); break;
    case IHostMouseEvent::kWheel: ui->OnMouseWheel(event.x, event.y, mod, event.wheel); break;
    case IHostMouseEvent::kMove: ui->OnMouseOver(event.x, event.y, mod); break;
    case IHostMouseEvent::kLeave: ui->OnMouseOut(); break;
    default: return false;
  }
  return true;
}

bool IPlugHeadless::HostEditorKey(int key, const char* utf8)
{
  igraphics::IGraphics* ui = GetUI();
  if (!ui || key < static_cast<int>(igraphics::EKey::Char) || key > static_cast<int>(igraphics::EKey::SelectAll))
    return false;
  return ui->OnKeyDown(static_cast<igraphics::EKey>(key), utf8);
}

bool IPlugHeadless::HostEditorChooseMenuItem(int index)
{
  igraphics::IGraphics* ui = GetUI();
  return ui && ui->ChoosePopupMenuItem(index);
}

bool IPlugHeadless::HostEditorAnswerTextEntry(const char* text)
{
  igraphics::IGraphics* ui = GetUI();
  return ui && ui->CommitTextEntry(text);
}

void IPlugHeadless::HostEditorSetFilePrompt(IHostFilePrompt* prompt)
{
  SetEditorFilePrompt(prompt);
}

bool IPlugHeadless::HostEditorSetClockMs(double nowMs)
{
  igraphics::IGraphics* ui = GetUI();
  if (!ui)
    return false;
  ui->SetClock([nowMs] { return nowMs; });
  return true;
}

} // namespace iplug

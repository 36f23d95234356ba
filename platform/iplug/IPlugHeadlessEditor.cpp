/*
 * Passes each host editor call to the plug-in's matching editor call. The calls that act on a view
 * first fetch the current editor view. When there is none they do nothing and report false;
 * otherwise they report true or the view's own answer.
 */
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
  // The view is fetched on each call rather than kept, so each call acts on the view current at
  // that moment.
  IEditorView* editor = GetEditorView();
  if (!editor)
    return false;
  editor->RenderFrame();
  return true;
}

bool IPlugHeadless::HostEditorRecordFrame()
{
  IEditorView* editor = GetEditorView();
  if (!editor)
    return false;
  editor->RecordFrame();
  return true;
}

bool IPlugHeadless::HostEditorWritePNG(const char* path)
{
  const IEditorView* editor = GetEditorView();
  // The && keeps WritePNG from running when there is no view, so the result is false then as well
  // as when writing fails.
  return editor && editor->WritePNG(path);
}

bool IPlugHeadless::HostEditorMouseEvent(const IHostMouseEvent& event)
{
  IEditorView* editor = GetEditorView();
  return editor && editor->MouseEvent(event);
}

bool IPlugHeadless::HostEditorKey(int key, const char* utf8)
{
  IEditorView* editor = GetEditorView();
  return editor && editor->Key(key, utf8);
}

bool IPlugHeadless::HostEditorChooseMenuItem(int index)
{
  IEditorView* editor = GetEditorView();
  return editor && editor->ChooseMenuItem(index);
}

bool IPlugHeadless::HostEditorAnswerTextEntry(const char* text)
{
  IEditorView* editor = GetEditorView();
  return editor && editor->AnswerTextEntry(text);
}

void IPlugHeadless::HostEditorSetFilePrompt(IHostFilePrompt* prompt)
{
  SetEditorFilePrompt(prompt);
}

void IPlugHeadless::HostEditorSetClockMs(double nowMs)
{
  SetEditorClockMs(nowMs);
}

} // namespace iplug

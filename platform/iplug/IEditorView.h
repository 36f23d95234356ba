#pragma once

#include <memory>
#include <string>

namespace iplug
{

struct IHostMouseEvent;
class IHostFilePrompt;

namespace igraphics
{
class IGraphics;
}

// A plug-in's open editor as the plug-in base drives it: the graphics context, and the window
// showing it when there is one. The graphics library implements it and the plug-in hands its
// factory to the plug-in base, so the core needs nothing of the graphics.
class IEditorView
{
public:
  virtual ~IEditorView() = default;

  virtual igraphics::IGraphics* GetUI() = 0;
  // Into the controls linked to the parameter, all but the one the mouse holds.
  virtual void SetControlValueFromDelegate(int paramIdx, double normalizedValue) = 0;
  // Who answers file prompts (null: cancelled); a window asks the user itself. Not owned.
  virtual void SetFilePrompt(IHostFilePrompt* prompt) = 0;
  // Handles the window's events and due frames; false once it ended (closed by the user, or its
  // display lost) or without one.
  virtual bool ProcessWindow(int timeoutMs) = 0;
  // Empty unless the window was lost: then one line saying so.
  virtual std::string LostReason() const = 0;
  virtual void RenderFrame() = 0;
  // A frame whose pixels are made only where later frames leave them (IHostedPlugin::HostEditorRecordFrame).
  virtual void RecordFrame() = 0;
  virtual bool WritePNG(const char* path) const = 0;
  // The host's input, as IHostedPlugin describes it; false when nothing took it.
  virtual bool MouseEvent(const IHostMouseEvent& event) = 0;
  virtual bool Key(int key, const char* utf8) = 0;
  virtual bool ChooseMenuItem(int index) = 0;
  virtual bool AnswerTextEntry(const char* text) = 0;
  virtual void SetClockMs(double nowMs) = 0;
};

// Takes a new graphics context and makes its editor, with a window when window is true; null with
// a one-line reason when the window cannot be opened.
using EditorViewFactory = std::unique_ptr<IEditorView> (*)(igraphics::IGraphics* graphics, bool window,
                                                           const char* title, std::string& error);

} // namespace iplug

/*
 * Wraps an IGraphics as the host's editor view and forwards host calls to it: frames, PNG output,
 * keys, menu choices, text entry and a clock. Host mouse events are turned into IGraphics mouse
 * calls by type. MakeEditorView takes ownership of the graphics at once. When a window is
 * requested and cannot be opened, it returns null with error as MakeGraphicsWindow filled it in,
 * and the graphics are freed along with the view.
 */
#include "platform/igraphics/IGraphicsEditorView.h"

#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IGraphicsWindow.h"
#include "platform/iplug/IHostedPlugin.h"

namespace iplug::igraphics
{

namespace
{

// The context the plug-in made, and the window showing it when the host asked for one.
class GraphicsEditorView final : public IEditorView
{
public:
  explicit GraphicsEditorView(IGraphics* graphics)
  : mGraphics(graphics)
  {
  }

  bool OpenWindow(const char* title, std::string& error)
  {
    // On failure mWindow is left null, and error holds what MakeGraphicsWindow wrote.
    mWindow = MakeGraphicsWindow(*mGraphics, title, error);
    return mWindow != nullptr;
  }

  IGraphics* GetUI() override { return mGraphics.get(); }

  void SetControlValueFromDelegate(int paramIdx, double normalizedValue) override
  {
    mGraphics->SetControlValueFromDelegate(paramIdx, normalizedValue);
  }

  // With no window, file dialogs go to the host. The handler passes whether this is a save, the
  // extension and the proposed path, and replaces the path only when the host answers. The lambda
  // keeps the raw prompt pointer, so the prompt must stay valid while the handler is set. A null
  // prompt removes the handler.
  void SetFilePrompt(IHostFilePrompt* prompt) override
  {
    // A window asks the user itself.
    if (mWindow)
      return;
    if (!prompt)
    {
      mGraphics->SetFileDialogHandler(nullptr);
      return;
    }
    mGraphics->SetFileDialogHandler([prompt](EFileAction action, const char* ext, std::string& path) {
      std::string chosen;
      if (!prompt->AnswerFilePrompt(action == EFileAction::Save, ext, path.c_str(), chosen))
        return false;
      path = chosen;
      return true;
    });
  }

  // Without a window this always returns false.
  bool ProcessWindow(int timeoutMs) override { return mWindow && mWindow->ProcessEvents(timeoutMs); }

  std::string LostReason() const override { return mWindow ? mWindow->LostReason() : std::string(); }

  void RenderFrame() override { mGraphics->RenderFrame(); }
  void RecordFrame() override { mGraphics->RecordFrame(); }

  bool WritePNG(const char* path) const override { return mGraphics->WritePNG(path); }

  bool MouseEvent(const IHostMouseEvent& event) override
  {
    IGraphics& ui = *mGraphics;
    // Button and modifier state is copied for every event type, including leave, even where the
    // target call ignores it.
    const IMouseMod mod(event.left, event.right, event.shift, event.control, event.alt);
    switch (event.type)
    {
      case IHostMouseEvent::kDown: ui.OnMouseDown(event.x, event.y, mod); break;
      case IHostMouseEvent::kUp: ui.OnMouseUp(event.x, event.y, mod); break;
      case IHostMouseEvent::kDrag: ui.OnMouseDrag(event.x, event.y, event.dX, event.dY, mod); break;
      case IHostMouseEvent::kDoubleClick: ui.OnMouseDblClick(event.x, event.y, mod); break;
      case IHostMouseEvent::kWheel: ui.OnMouseWheel(event.x, event.y, mod, event.wheel); break;
      case IHostMouseEvent::kMove: ui.OnMouseOver(event.x, event.y, mod); break;
      case IHostMouseEvent::kLeave: ui.OnMouseOut(); break;
      // Event types not handled here are reported as not handled.
      default: return false;
    }
    return true;
  }

  bool Key(int key, const char* utf8) override
  {
    // Codes outside Char..SelectAll are refused before the cast, so no out-of-range EKey value
    // reaches OnKeyDown.
    if (key < static_cast<int>(EKey::Char) || key > static_cast<int>(EKey::SelectAll))
      return false;
    return mGraphics->OnKeyDown(static_cast<EKey>(key), utf8);
  }

  bool ChooseMenuItem(int index) override { return mGraphics->ChoosePopupMenuItem(index); }

  bool AnswerTextEntry(const char* text) override { return mGraphics->CommitTextEntry(text); }

  void SetClockMs(double nowMs) override
  {
    // Freezes the clock at nowMs. Time, including double-click timing, moves only when the host
    // calls this again.
    mGraphics->SetClock([nowMs] { return nowMs; });
  }

private:
  // The window goes first: it shows the context.
  std::unique_ptr<IGraphics> mGraphics;
  std::unique_ptr<IGraphicsWindow> mWindow;
};

} // namespace

std::unique_ptr<IEditorView> MakeEditorView(IGraphics* graphics, bool window, const char* title, std::string& error)
{
  auto view = std::make_unique<GraphicsEditorView>(graphics);
  if (window && !view->OpenWindow(title, error))
    return nullptr;
  return view;
}

} // namespace iplug::igraphics

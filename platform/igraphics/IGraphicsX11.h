#pragma once

#include "platform/igraphics/IGraphicsWindow.h"

#include <memory>
#include <string>

namespace iplug::igraphics
{

// The editor in a real X11 window. Owns the window and a back buffer that holds the last frame:
// the context draws only what changed into the back buffer, and that region is copied to the
// window (an Expose copies from the back buffer without drawing). Mouse and key events reach the
// context through the same calls the off-screen tests use.
//
// Everything runs on the thread that made it (the user-interface thread); nothing here waits on
// the audio thread.
class IGraphicsX11 final : public IGraphicsWindow
{
public:
  // Opens the display named by $DISPLAY and maps a window of the context's size. Throws
  // std::runtime_error with one line saying why when no window can be opened there.
  IGraphicsX11(IGraphics& graphics, const char* title);
  ~IGraphicsX11() override;
  IGraphicsX11(const IGraphicsX11&) = delete;
  IGraphicsX11& operator=(const IGraphicsX11&) = delete;

  // Handles events and draws the dirty region at the context's frame rate for timeoutMs; false
  // once the window's close button was pressed (or the window was destroyed from outside), or the
  // connection to the display was lost.
  bool ProcessEvents(int timeoutMs) override;
  std::string LostReason() const override;

private:
  struct Window;

  std::unique_ptr<Window> mWindow;
};

} // namespace iplug::igraphics

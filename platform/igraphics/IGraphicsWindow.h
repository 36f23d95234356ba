#pragma once

#include <memory>
#include <string>

namespace iplug::igraphics
{

class IGraphics;

// A window showing a context: translates the window system's events into the context's entry
// points and copies the frames it draws to the screen. Made by the window back end; destroyed
// before the context.
class IGraphicsWindow
{
public:
  virtual ~IGraphicsWindow() = default;
  // Handles events and draws due frames for up to timeoutMs; false once the user closed the window
  // or it was lost.
  virtual bool ProcessEvents(int timeoutMs) = 0;
  // Empty unless the window was lost (its display went away): then one line saying so.
  virtual std::string LostReason() const = 0;
};

// Opens a window of the context's size; null with a one-line reason when none can be opened.
std::unique_ptr<IGraphicsWindow> MakeGraphicsWindow(IGraphics& graphics, const char* title, std::string& error);

} // namespace iplug::igraphics

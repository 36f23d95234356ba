/*
 * Window factory that always fails: it returns null and sets a one-line reason.
 */
#include "platform/igraphics/IGraphicsWindow.h"

namespace iplug::igraphics
{

std::unique_ptr<IGraphicsWindow> MakeGraphicsWindow(IGraphics&, const char*, std::string& error)
{
  error = "this build has no window back end";
  return nullptr;
}

} // namespace iplug::igraphics

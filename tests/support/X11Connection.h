#pragma once

// Looks at a (private) X display as a window manager would: finds a top-level window by its title,
// reads its geometry and asks it to close the way a close button does.
// Include after the test framework: Xlib defines macros (None, Bool) that its headers use as names.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

namespace kl::test
{

class X11Connection
{
public:
  explicit X11Connection(const std::string& displayName)
    : mDisplay(XOpenDisplay(displayName.c_str()))
  {
  }
  ~X11Connection()
  {
    if (mDisplay)
      XCloseDisplay(mDisplay);
  }
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  bool open() const { return mDisplay != nullptr; }

  // 0 when no top-level window has that title.
  Window findByTitle(const std::string& title) const
  {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count))
      return 0;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
      char* name = nullptr;
      if (XFetchName(mDisplay, children[i], &name) && name)
      {
        if (title == name)
          found = children[i];
        XFree(name);
      }
    }
    if (children)
      XFree(children);
    return found;
  }

  XWindowAttributes attributes(Window window) const
  {
    XWindowAttributes attributes{};
    XGetWindowAttributes(mDisplay, window, &attributes);
    return attributes;
  }

  void pressCloseButton(Window window) const
  {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(mDisplay, window, False, NoEventMask, &e);
    XFlush(mDisplay);
  }

private:
  Display* mDisplay;
};

} // namespace kl::test

/*
 * Runs the editor in an X11 window. A private Window record owns the display connection, cursors,
 * input method and a back buffer whose pixel memory is shared by cairo and an XImage, so frames
 * the context draws reach the screen through XPutImage without a copy. ProcessEvents drains queued
 * X events into the context's mouse and key entry points, draws a frame once per frame period, and
 * sleeps on the connection's socket until the next frame or its timeout. File prompts run a nested
 * version of that loop around an in-window text entry. Error handlers keep a destroyed window or a
 * vanished server from ending the process; a lost connection is only flagged and later reported
 * through LostReason.
 */
#include "platform/igraphics/IGraphicsX11.h"

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace iplug::igraphics
{

namespace
{

using Clock = std::chrono::steady_clock;

// Mod1 is taken as alt. The button flags come from the caller because on a press X's state bits
// show the buttons held before the event, not the one just pressed.
IMouseMod ModifiersOf(unsigned int state, bool left, bool right)
{
  return IMouseMod(left, right, (state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0);
}

// Only left and right count; a middle-button drag reads as plain motion.
bool ButtonHeld(unsigned int state)
{
  return (state & (Button1Mask | Button3Mask)) != 0;
}

// Keys the in-window prompts understand; EKey::Char for anything that types text.
bool KeyOf(KeySym sym, unsigned int state, EKey& key)
{
  // Checked before the switch so Ctrl+A selects all instead of typing; both keysyms are tested
  // because shift can turn a into A.
  if ((state & ControlMask) && (sym == XK_a || sym == XK_A))
  {
    key = EKey::SelectAll;
    return true;
  }
  // Keypad variants act like the main keys; anything else returns false and HandleKey decides from
  // the typed text.
  switch (sym)
  {
  case XK_BackSpace: key = EKey::Backspace; return true;
  case XK_Delete: case XK_KP_Delete: key = EKey::Delete; return true;
  case XK_Return: case XK_KP_Enter: key = EKey::Enter; return true;
  case XK_Escape: key = EKey::Escape; return true;
  case XK_Left: case XK_KP_Left: key = EKey::Left; return true;
  case XK_Right: case XK_KP_Right: key = EKey::Right; return true;
  case XK_Home: case XK_KP_Home: key = EKey::Home; return true;
  case XK_End: case XK_KP_End: key = EKey::End; return true;
  default: return false;
  }
}

// Takes the path typed into a file prompt's entry line; never attached, never drawn.
class FilePathEntry final : public IControl
{
public:
  // Zero-sized bounds: the control exists only to receive the entry's result.
  FilePathEntry()
    : IControl(IRECT())
  {
  }

  void Draw(IGraphics&) override {}
  void OnTextEntryCompletion(const char* str, int) override
  {
    // A null string commits as empty; AskForFile tests answered rather than an empty path, so an
    // empty commit still counts as an answer.
    chosen = str ? str : "";
    answered = true;
  }

  std::string chosen;
  bool answered = false;
};

// The file prompt's entry line is this size, centred in the editor's bounds.
constexpr float kFileEntryWidth = 720.f;
constexpr float kFileEntryHeight = 30.f;
constexpr float kFileEntryTextSize = 16.f;

// A window destroyed from outside makes later requests fail; that must not end the program.
int IgnoreXError(Display*, XErrorEvent*)
{
  // Returning normally makes Xlib drop the error instead of printing it and exiting.
  return 0;
}

// A lost connection is reported by the window (see Window::NoteLostConnection), not printed here.
int QuietIOError(Display*)
{
  // Returning lets Xlib go on to the exit handler registered in Open.
  return 0;
}

// A loop that fell behind skips what it missed rather than catching up in a burst.
Clock::time_point NextDeadline(Clock::time_point last, Clock::duration period, Clock::time_point now)
{
  // With a 16 ms period and last at 100: now at 110 gives 116; now at 130 skips the missed
  // deadline and gives 146.
  const auto next = last + period;
  return next > now ? next : now + period;
}

} // namespace

struct IGraphicsX11::Window
{
  IGraphics& graphics;
  Display* display = nullptr;
  ::Window window = 0;
  // The atom the close button sends in a ClientMessage once registered with XSetWMProtocols.
  Atom deleteWindow = 0;
  // Both stay null when no input method opens; HandleKey then uses XLookupString.
  XIM inputMethod = nullptr;
  XIC inputContext = nullptr;
  Cursor arrow = 0;
  Cursor sizeNS = 0;
  Cursor ibeam = 0;
  Cursor blank = 0;
  // The cursor last set on the window, so UpdateCursor calls XDefineCursor only on a change.
  Cursor shown = 0;
  GC gc = nullptr;
  XImage* image = nullptr; // the back buffer's pixels as X sees them; cairo owns them
  // Cairo draws each frame here; image reads the same memory.
  cairo_surface_t* backBuffer = nullptr;
  cairo_t* backContext = nullptr;
  // Position of the last press or motion, the origin of the next drag delta.
  float lastX = 0.f;
  float lastY = 0.f;
  // Set by the close button or by DestroyNotify; either flag ends ProcessEvents and a file
  // prompt's loop.
  bool closeRequested = false;
  bool connectionLost = false;
  std::string displayName;
  bool firstFrameDrawn = false;
  Clock::duration framePeriod;
  Clock::time_point nextFrame = Clock::now();

  // One over the context's FPS, with FPS below 1 taken as 1: 60 gives about 16.67 ms.
  explicit Window(IGraphics& g)
    : graphics(g)
    , framePeriod(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(1, g.FPS()))))
  {
  }

  ~Window()
  {
    // The handler captures this, so it is removed before anything it uses is freed.
    graphics.SetFileDialogHandler(nullptr);
    if (backContext)
      cairo_destroy(backContext);
    if (backBuffer)
      cairo_surface_destroy(backBuffer);
    // No display means Open threw before connecting, so no X resources exist.
    if (!display)
      return;
    if (image)
    {
      // The pixels belong to the cairo surface; clearing data keeps XDestroyImage from freeing
      // them.
      image->data = nullptr;
      XDestroyImage(image);
    }
    if (gc)
      XFreeGC(display, gc);
    if (inputContext)
      XDestroyIC(inputContext);
    if (inputMethod)
      XCloseIM(inputMethod);
    for (Cursor c : {arrow, sizeNS, ibeam, blank})
      if (c)
        XFreeCursor(display, c);
    if (window)
      XDestroyWindow(display, window);
    // Closed last, since every resource above is released through this connection.
    XCloseDisplay(display);
  }

  // Each failure throws; because the IGraphicsX11 member is already built, its destructor releases
  // whatever was made before the throw.
  void Open(const char* title)
  {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
      throw std::runtime_error("no X display: DISPLAY is not set");
    // Xutf8LookupString hands typed text over as UTF-8 only under a UTF-8 character type.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // Kept for the message LostReason gives.
    displayName = name;
    display = XOpenDisplay(name);
    if (!display)
      throw std::runtime_error("no X server answers there");
    // Set right after connecting, before any request that could fail.
    XSetErrorHandler(IgnoreXError);
    // Xlib ends the process when the server goes away; the host would lose its session with it.
    XSetIOErrorHandler(QuietIOError);
    // On a fatal I/O error this callback takes the place of Xlib's exit; it only flags the loss,
    // which the loops check.
    XSetIOErrorExitHandler(display, NoteLostConnection, this);

    const int screen = DefaultScreen(display);
    const int w = graphics.Width();
    const int h = graphics.Height();
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    // Exposure repaints from the back buffer, StructureNotify brings DestroyNotify, FocusChange
    // keeps the input context's focus in step.
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask |
                            KeyPressMask | StructureNotifyMask | FocusChangeMask;
    window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    SetTitle(title);
    FixSize(w, h);
    // Without this protocol the close button would make the window manager cut the connection
    // instead of sending a ClientMessage.
    deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    MakeCursors();
    OpenInputMethod();

    // Made before mapping because Present dereferences image, and the first Expose can arrive
    // right after XMapWindow.
    MakeBackBuffer(screen, w, h);
    XMapWindow(display, window);
    XFlush(display);
    // The action and second argument are ignored: every file request becomes the same in-window
    // prompt.
    graphics.SetFileDialogHandler(
      [this](EFileAction, const char*, std::string& path) { return AskForFile(path); });
  }

  // A file prompt must return with the answer: an entry line prefilled with the proposal, in a
  // nested loop of this window's events and frames until it is committed (Enter, a click
  // elsewhere) or cancelled (Escape, the close button).
  bool AskForFile(std::string& path)
  {
    // Lives on this stack frame, so no pending entry may still target it when the function
    // returns.
    FilePathEntry entry;
    const IRECT bounds = graphics.GetBounds().GetCentredInside(kFileEntryWidth, kFileEntryHeight);
    graphics.CreateTextEntry(entry, IText(kFileEntryTextSize).WithAlign(EAlign::Near), bounds, path.c_str(), kNoValIdx);
    // A proposed path is edited at its end (a name after the folder), not replaced whole.
    graphics.OnKeyDown(EKey::End);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    // Ends when the entry commits, the context drops the entry, or the window closes or loses its
    // connection.
    while (!entry.answered && graphics.GetPendingTextEntry() && !closeRequested && !connectionLost)
    {
      HandlePending();
      DrawFrame();
      // Sleeps only with an empty queue: events Xlib has already read into its queue would not
      // wake poll.
      if (XPending(display) == 0)
        poll(&connection, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(framePeriod).count()));
    }
    // Still pending means the loop ended by close or lost connection; cancelling keeps the context
    // from holding an entry on a dead stack object.
    if (graphics.GetPendingTextEntry() && !entry.answered)
      graphics.CancelTextEntry();
    // The path is changed only by a commit.
    if (entry.answered)
      path = entry.chosen;
    return entry.answered;
  }

  // title must not be null, since strlen is called on it. XStoreName sets WM_NAME; _NET_WM_NAME
  // carries the same bytes typed as UTF-8.
  void SetTitle(const char* title)
  {
    XStoreName(display, window, title);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    XClassHint hint{const_cast<char*>("kestrolumenfold"), const_cast<char*>("KestroLumenfold")};
    XSetClassHint(display, window, &hint);
  }

  // The editor has one size: the window manager is asked not to resize it.
  void FixSize(int w, int h)
  {
    // Equal minimum and maximum sizes ask for a fixed size; the hints are advisory to the window
    // manager.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = w;
    hints->min_height = hints->max_height = h;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
  }

  void MakeCursors()
  {
    arrow = XCreateFontCursor(display, XC_left_ptr);
    sizeNS = XCreateFontCursor(display, XC_sb_v_double_arrow);
    ibeam = XCreateFontCursor(display, XC_xterm);
    // A 1×1 bitmap whose only bit is zero, used as both source and mask, so no pixel of the cursor
    // shows.
    const char empty[1] = {0};
    const Pixmap pixmap = XCreateBitmapFromData(display, window, empty, 1, 1);
    XColor black{};
    blank = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
    XFreePixmap(display, pixmap);
  }

  void OpenInputMethod()
  {
    // An empty modifier list lets the XMODIFIERS environment variable pick the input method.
    XSetLocaleModifiers("");
    inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
    if (inputMethod)
      inputContext = XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                               XNFocusWindow, window, nullptr);
  }

  // Cairo's ARGB32 pixels are what a 24-bit true-colour visual takes in 32-bit units, so the back
  // buffer goes to the window as it is, without a copy of our own.
  void MakeBackBuffer(int screen, int w, int h)
  {
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    // Red in bits 16–23, green 8–15 and blue 0–7 is cairo's ARGB32 layout; any other visual, or a
    // depth under 24, throws.
    if (depth < 24 || visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
      throw std::runtime_error("it needs a 24-bit true-colour visual, and the screen's is of " + std::to_string(depth) + " bits");
    // The surface's stride is handed to XCreateImage as bytes per line, so both read the same rows
    // even if padded.
    backBuffer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    backContext = cairo_create(backBuffer);
    // cairo_create on a failed surface gives a context in error, so this one check covers both
    // calls.
    if (cairo_status(backContext) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error("cannot make the editor window's back buffer");
    image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                         reinterpret_cast<char*>(cairo_image_surface_get_data(backBuffer)), static_cast<unsigned>(w),
                         static_cast<unsigned>(h), 32, cairo_image_surface_get_stride(backBuffer));
    if (!image)
      throw std::runtime_error("cannot make the editor window's back buffer");
    // Cairo stores each pixel as a native-endian 32-bit word, so the image declares the host's
    // byte order.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    gc = XCreateGC(display, window, 0, nullptr);
  }

  // Copies a region of the back buffer (the last frame) to the window.
  void Present(double x, double y, double w, double h)
  {
    // Zero after DestroyNotify: there is no window to copy to.
    if (!window)
      return;
    // Widened to whole pixels and clamped to the image: x 10.4, w 5.2 gives columns 10 to 16;
    // empty or off-image regions send nothing.
    const int left = std::clamp(static_cast<int>(std::floor(x)), 0, image->width);
    const int top = std::clamp(static_cast<int>(std::floor(y)), 0, image->height);
    const int right = std::clamp(static_cast<int>(std::ceil(x + w)), left, image->width);
    const int bottom = std::clamp(static_cast<int>(std::ceil(y + h)), top, image->height);
    if (right > left && bottom > top)
      XPutImage(display, window, gc, image, left, top, left, top, static_cast<unsigned>(right - left),
                static_cast<unsigned>(bottom - top));
  }

  void DrawFrame()
  {
    // The context drew its first frame off-screen when it opened; the window needs all of it.
    if (!firstFrameDrawn)
      graphics.MarkDirtyRegion(graphics.GetBounds());
    firstFrameDrawn = true;
    graphics.DrawFrame(backContext);
    // Makes cairo's writes complete before X reads the pixels straight from memory.
    cairo_surface_flush(backBuffer);
    // Only what was repainted: a read-out and the analyzer far apart travel as two small pieces.
    const std::vector<IRECT>& rects = graphics.GetFrameRects();
    for (std::size_t i = 0; i < rects.size(); ++i)
    {
      const IRECT& r = rects[i];
      // A control that stayed in place names its rectangle twice.
      if (std::none_of(rects.begin(), rects.begin() + static_cast<std::ptrdiff_t>(i),
                       [&](const IRECT& earlier) { return earlier.Contains(r); }))
        Present(r.L, r.T, r.W(), r.H());
    }
    // Handling events can change the context's cursor, so it is re-read after every frame.
    UpdateCursor();
    XFlush(display);
  }

  void UpdateCursor()
  {
    // Hidden wins over a resize or text cursor; any other context cursor shows the arrow.
    Cursor wanted = arrow;
    if (graphics.IsCursorHidden())
      wanted = blank;
    else if (graphics.GetMouseCursor() == ECursor::SIZENS)
      wanted = sizeNS;
    else if (graphics.GetMouseCursor() == ECursor::IBEAM)
      wanted = ibeam;
    if (wanted != shown)
      XDefineCursor(display, window, shown = wanted);
  }

  // The position is kept so the next drag's delta starts from the press.
  void HandleButtonPress(const XButtonEvent& e)
  {
    const auto x = static_cast<float>(e.x);
    const auto y = static_cast<float>(e.y);
    lastX = x;
    lastY = y;
    switch (e.button)
    {
    case Button1:
    case Button3:
      graphics.OnMousePress(x, y, ModifiersOf(e.state, e.button == Button1, e.button == Button3));
      break;
    // Buttons 4 and 5 are wheel steps up and down, passed as +1 and −1; middle and extra buttons
    // are ignored.
    case Button4:
    case Button5:
      graphics.OnMouseWheel(x, y, ModifiersOf(e.state, false, false), e.button == Button4 ? 1.f : -1.f);
      break;
    default:
      break;
    }
  }

  void HandleButtonRelease(const XButtonEvent& e)
  {
    // Only left and right releases reach the context, matching the presses it received.
    if (e.button == Button1 || e.button == Button3)
      graphics.OnMouseUp(static_cast<float>(e.x), static_cast<float>(e.y),
                         ModifiersOf(e.state, e.button == Button1, e.button == Button3));
  }

  void HandleMotion(const XMotionEvent& e)
  {
    const auto x = static_cast<float>(e.x);
    const auto y = static_cast<float>(e.y);
    // After a press at x 10, motions at 13 and 20 give drags with dx 3 and 7.
    if (ButtonHeld(e.state))
      graphics.OnMouseDrag(x, y, x - lastX, y - lastY,
                           ModifiersOf(e.state, (e.state & Button1Mask) != 0, (e.state & Button3Mask) != 0));
    else
      graphics.OnMouseOver(x, y, ModifiersOf(e.state, false, false));
    // Updated while hovering too, so a later drag's delta never includes hover movement.
    lastX = x;
    lastY = y;
  }

  void HandleKey(XKeyEvent& e)
  {
    // One byte is held back so the text can always be terminated.
    char text[64] = {};
    KeySym sym = NoSymbol;
    int length = 0;
    if (inputContext)
    {
      Status status = 0;
      length = Xutf8LookupString(inputContext, &e, text, sizeof text - 1, &sym, &status);
      // Other statuses, such as XLookupNone or XBufferOverflow, leave no usable text, so the
      // keystroke types nothing.
      if (status != XLookupChars && status != XLookupBoth && status != XLookupKeySym)
        length = 0;
    }
    else
      length = XLookupString(&e, text, sizeof text - 1, &sym, nullptr);
    text[std::clamp(length, 0, static_cast<int>(sizeof text) - 1)] = '\0';
    EKey key = EKey::Char;
    // Editing keys win over their text, so Backspace's control byte never types; text starting
    // with a control byte or DEL, such as Tab, is dropped, while UTF-8 lead bytes pass.
    if (KeyOf(sym, e.state, key))
      graphics.OnKeyDown(key);
    else if (length > 0 && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7f)
      graphics.OnKeyDown(EKey::Char, text);
  }

  void Handle(XEvent& e)
  {
    // The input method may consume events such as parts of a compose sequence; those must not
    // reach the context.
    if (XFilterEvent(&e, None))
      return;
    switch (e.type)
    {
    case Expose:
      // Copies the exposed area from the back buffer without drawing a frame.
      Present(e.xexpose.x, e.xexpose.y, e.xexpose.width, e.xexpose.height);
      break;
    case ButtonPress:
      HandleButtonPress(e.xbutton);
      break;
    case ButtonRelease:
      HandleButtonRelease(e.xbutton);
      break;
    case MotionNotify:
      HandleMotion(e.xmotion);
      break;
    case LeaveNotify:
      // Leaving the window during a left or right drag is not reported as mouse-out.
      if (!ButtonHeld(e.xcrossing.state))
        graphics.OnMouseOut();
      break;
    case KeyPress:
      HandleKey(e.xkey);
      break;
    case MappingNotify:
      // Typing tools map characters the keyboard lacks to spare keys on the fly.
      XRefreshKeyboardMapping(&e.xmapping);
      break;
    case FocusIn:
      if (inputContext)
        XSetICFocus(inputContext);
      break;
    case FocusOut:
      if (inputContext)
        XUnsetICFocus(inputContext);
      break;
    case DestroyNotify:
      // Destroyed from outside: nothing is left to draw into.
      if (e.xdestroywindow.window == window)
      {
        // Zeroed so Present and the destructor skip the destroyed window.
        window = 0;
        closeRequested = true;
      }
      break;
    case ClientMessage:
      // Only the delete protocol is acted on; other client messages are ignored.
      if (static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow)
        closeRequested = true;
      break;
    default:
      break;
    }
  }

  // Xlib's calls on the display return from now on without doing anything.
  static void NoteLostConnection(Display*, void* self)
  {
    // self is the Window registered with XSetIOErrorExitHandler in Open.
    static_cast<Window*>(self)->connectionLost = true;
  }

  void HandlePending()
  {
    // Drains every queued event, including those read while handling earlier ones.
    while (XPending(display) > 0)
    {
      XEvent e;
      XNextEvent(display, &e);
      Handle(e);
    }
  }
};

// The record exists before Open runs, so a throw from Open still releases what it made.
IGraphicsX11::IGraphicsX11(IGraphics& graphics, const char* title)
  : mWindow(std::make_unique<Window>(graphics))
{
  mWindow->Open(title);
}

IGraphicsX11::~IGraphicsX11() = default;

bool IGraphicsX11::ProcessEvents(int timeoutMs)
{
  Window& w = *mWindow;
  // A negative timeout counts as zero: one pass that handles queued events, draws a due frame and
  // returns true.
  const auto end = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  pollfd connection{ConnectionNumber(w.display), POLLIN, 0};
  for (;;)
  {
    w.HandlePending();
    // Checked after each drain, before any further drawing.
    if (w.closeRequested || w.connectionLost)
      return false;
    const auto now = Clock::now();
    if (now >= w.nextFrame)
    {
      w.DrawFrame();
      w.nextFrame = NextDeadline(w.nextFrame, w.framePeriod, now);
    }
    // Wakes at the next frame or the end of the timeout, whichever comes first.
    const auto wake = std::min(w.nextFrame, end);
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
    // At the end of the timeout it returns true; events arriving meanwhile wait for the next call.
    if (Clock::now() >= end)
      return true;
    // Same reason as in AskForFile: poll only with Xlib's queue empty; a wait of zero loops at
    // once.
    if (waitMs > 0 && XPending(w.display) == 0)
      poll(&connection, 1, static_cast<int>(waitMs));
  }
}

std::string IGraphicsX11::LostReason() const
{
  // Empty while connected, including after the close button.
  return mWindow->connectionLost ? "lost the connection to X display \"" + mWindow->displayName + "\"" : std::string();
}

// Any std::exception from construction becomes the error line, such as the reasons Open throws;
// the partly opened window is already released by then.
std::unique_ptr<IGraphicsWindow> MakeGraphicsWindow(IGraphics& graphics, const char* title, std::string& error)
{
  try
  {
    return std::make_unique<IGraphicsX11>(graphics, title);
  }
  catch (const std::exception& e)
  {
    error = e.what();
    return nullptr;
  }
}

} // namespace iplug::igraphics

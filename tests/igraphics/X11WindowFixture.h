#pragma once

// The editor's context in a real X11 window on a private X server, driven by xdotool as a user
// would drive it. Tests attach their controls after SetUp.

#include "igraphics/GraphicsFixture.h"
#include "platform/igraphics/IGraphicsWindow.h"
#include "support/ScratchFolder.h"
#include "support/XvfbDisplay.h"

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace kl::test
{

using namespace std::chrono_literals;

class X11WindowTest : public GraphicsTest
{
protected:
  void SetUp() override
  {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!kl::test::findOnPath(tool))
        GTEST_SKIP() << tool << " is not installed (packages xvfb, xdotool, imagemagick): the X11 window was NOT tested";
    mDisplay = std::make_unique<kl::test::XvfbDisplay>(1280, 720);
    // Double-clicks are told apart on the wall clock here, as in a user's window.
    graphics().SetClock(nullptr);
    const char* previous = std::getenv("DISPLAY");
    mPreviousDisplay = previous ? previous : "";
    setenv("DISPLAY", mDisplay->name().c_str(), 1);
    std::string error;
    mWindow = MakeGraphicsWindow(graphics(), "KestroLumenfold", error);
    ASSERT_TRUE(mWindow) << error;
  }

  void TearDown() override
  {
    mWindow.reset();
    if (mDisplay)
      mPreviousDisplay.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", mPreviousDisplay.c_str(), 1);
  }

  // Lets the window handle what the X server queued for it meanwhile; by default long enough that
  // the next press is not taken as the second of a double-click.
  bool pump(std::chrono::milliseconds span = 500ms)
  {
    bool open = true;
    for (const auto end = std::chrono::steady_clock::now() + span; open && std::chrono::steady_clock::now() < end;)
      open = mWindow->ProcessEvents(20);
    return open;
  }

  int tool(const std::vector<std::string>& command) { return mDisplay->run(command); }

  // Runs the tool while the window handles its events as they come, as a live window does (a
  // typing tool maps the characters the keyboard lacks to a spare key only while it presses it).
  int toolWhilePumping(const std::vector<std::string>& command)
  {
    std::atomic<bool> done{false};
    int status = -1;
    std::thread toolThread([&] {
      status = tool(command);
      done = true;
    });
    while (!done)
      mWindow->ProcessEvents(5);
    toolThread.join();
    return status;
  }

  // The screen's top-left width x height pixels, row by row, as 0xRRGGBB; empty when no shot
  // could be taken.
  std::vector<uint32_t> screenShot(int width, int height)
  {
    const kl::test::ScratchFolder folder;
    const std::string path = folder.pathOf("shot.png");
    if (tool({"import", "-window", "root", path}) != 0)
      return {};
    cairo_surface_t* shot = cairo_image_surface_create_from_png(path.c_str());
    std::vector<uint32_t> pixels;
    if (cairo_surface_status(shot) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(shot) >= width &&
        cairo_image_surface_get_height(shot) >= height)
    {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
          uint32_t pixel = 0;
          std::memcpy(&pixel, cairo_image_surface_get_data(shot) + y * cairo_image_surface_get_stride(shot) + 4 * x, sizeof pixel);
          pixels.push_back(pixel & 0xffffff);
        }
    }
    cairo_surface_destroy(shot);
    return pixels;
  }

  // The screen's pixel as straight RGB.
  IColor screenPixel(int x, int y)
  {
    const std::vector<uint32_t> shot = screenShot(x + 1, y + 1);
    if (shot.empty())
      return IColor(0, 0, 0, 0);
    const uint32_t pixel = shot.back();
    return IColor(255, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
  }

  std::unique_ptr<kl::test::XvfbDisplay> mDisplay;
  std::string mPreviousDisplay;
  std::unique_ptr<IGraphicsWindow> mWindow;
};

} // namespace kl::test

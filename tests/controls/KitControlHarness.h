#pragma once

#include <cmath>

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IVStyle.h"
#include "support/ColorProbes.h"
#include "support/MouseClick.h"
#include "support/RecordingDelegate.h"

namespace kl::test
{

// A small off-screen editor: one graphics context over the recording delegate.
class KitScene
{
public:
  explicit KitScene(int width = 400, int height = 300)
  : mGraphics(mDelegate, width, height, 60)
  {
  }

  template <typename T>
  T* attach(T* control, int ctrlTag = iplug::kNoTag)
  {
    mGraphics.AttachControl(control, ctrlTag);
    return control;
  }

  // Every control drawn once more: one frame of the meters' ballistics.
  void drawFrames(int frames)
  {
    for (int i = 0; i < frames; ++i)
      mGraphics.DrawAll();
  }

  void click(float x, float y, const iplug::igraphics::IMouseMod& mod = iplug::igraphics::IMouseMod(true))
  {
    kl::test::click(mGraphics, x, y, mod);
  }

  // Press at the start, drag in steps along the straight line, release at the end.
  void drag(float x0, float y0, float x1, float y1, int steps = 4,
            const iplug::igraphics::IMouseMod& mod = iplug::igraphics::IMouseMod(true))
  {
    mGraphics.OnMouseDown(x0, y0, mod);
    dragTo(x0, y0, x1, y1, steps, mod);
    mGraphics.OnMouseUp(x1, y1, mod);
  }

  // The first drag event lands one pixel from the press, as a real mouse's does.
  void dragTo(float x0, float y0, float x1, float y1, int steps = 4,
              const iplug::igraphics::IMouseMod& mod = iplug::igraphics::IMouseMod(true))
  {
    mGraphics.OnMouseDrag(x0 + 1.f, y0, 1.f, 0.f, mod);
    float x = x0 + 1.f;
    float y = y0;
    for (int i = 1; i <= steps; ++i)
    {
      const float nx = x0 + (x1 - x0) * i / steps;
      const float ny = y0 + (y1 - y0) * i / steps;
      mGraphics.OnMouseDrag(nx, ny, nx - x, ny - y, mod);
      x = nx;
      y = ny;
    }
  }

  // One frame in which only the given control asks to be drawn again.
  void renderFrame(iplug::igraphics::IControl* control)
  {
    control->SetDirty(false);
    mGraphics.RenderFrame();
  }

  iplug::igraphics::IColor pixel(float x, float y) const
  {
    return mGraphics.GetPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  }

  RecordingDelegate mDelegate;
  iplug::igraphics::IGraphics mGraphics;
};

// Colours of a meter's parts that pixel probes tell apart: a black lane, green, yellow and red zones.
namespace meterColours
{
inline constexpr iplug::igraphics::IColor kBack(255, 0, 0, 0);
inline constexpr iplug::igraphics::IColor kLow(255, 0, 255, 0);
inline constexpr iplug::igraphics::IColor kMid(255, 255, 255, 0);
inline constexpr iplug::igraphics::IColor kTop(255, 255, 0, 0);
} // namespace meterColours

// A meter style in those colours, with its marks in the given one.
inline iplug::igraphics::IVStyle zonedMeterStyle(const iplug::igraphics::IColor& marks)
{
  using namespace iplug::igraphics;
  return DEFAULT_STYLE.WithColor(EVColor::kBG, meterColours::kBack)
    .WithColor(EVColor::kFG, meterColours::kLow)
    .WithColor(EVColor::kX1, meterColours::kMid)
    .WithColor(EVColor::kX2, meterColours::kTop)
    .WithColor(EVColor::kFR, marks);
}

} // namespace kl::test

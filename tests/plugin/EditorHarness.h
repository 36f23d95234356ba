#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "controls/KCaptionControl.h"
#include "controls/KVTabSwitchControl.h"
#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"
#include "support/EngineHarness.h"
#include "support/MouseClick.h"

namespace kl::test
{

using iplug::igraphics::IColor;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IRECT;

// A plug-in with its editor opened off-screen, driven as a user and a host would: mouse events
// on the graphics context, the 20 ms timer, drawn frames.
class EditorHarness : public EngineHarness
{
public:
  explicit EditorHarness(double sampleRate = 48000.0, const char* hostName = "Reaper")
  : EngineHarness(sampleRate, 512, 2, hostName)
  {
    open();
  }
  // The plug-in's layout, then changeLayout on it, before the editor opens.
  explicit EditorHarness(const std::function<void(IGraphics&)>& changeLayout)
  {
    plug().mLayoutFunc = [layout = plug().mLayoutFunc, changeLayout](IGraphics* pGraphics) {
      layout(pGraphics);
      changeLayout(*pGraphics);
    };
    open();
  }
  ~EditorHarness() { plug().HostCloseEditor(); }

  IGraphics& ui() { return *plug().GetUI(); }

  // One tick of the 20 ms timer, then one drawn frame.
  void tick()
  {
    plug().HostTimerTick();
    frame();
  }
  void frame()
  {
    mClockMs += 1000.0 / 60.0;
    ui().RenderFrame();
  }

  void click(float x, float y, IMouseMod mod = IMouseMod())
  {
    mod.L = true;
    kl::test::click(ui(), x, y, mod);
    // Presses far apart in time: no two clicks make a double-click.
    mClockMs += 1000.0;
  }
  void clickCentre(const IRECT& r) { click(r.MW(), r.MH()); }

  void drag(float x0, float y0, float x1, float y1, int steps = 8)
  {
    IMouseMod mod;
    mod.L = true;
    ui().OnMouseDown(x0, y0, mod);
    float x = x0;
    float y = y0;
    for (int i = 1; i <= steps; ++i)
    {
      const float nx = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(steps);
      const float ny = y0 + (y1 - y0) * static_cast<float>(i) / static_cast<float>(steps);
      ui().OnMouseDrag(nx, ny, nx - x, ny - y, mod);
      x = nx;
      y = ny;
      frame();
    }
    ui().OnMouseUp(x1, y1, mod);
    mClockMs += 1000.0;
  }

  IControl* tagged(int tag) { return ui().GetControlWithTag(tag); }
  KVTabSwitchControl& tabs() { return *static_cast<KVTabSwitchControl*>(tagged(kCtrlTagModuleTabs)); }
  std::string captionText(int tag) { return static_cast<KCaptionControl*>(tagged(tag))->GetStr(); }

  // The controls of a page group, in attach order.
  std::vector<IControl*> group(const char* name)
  {
    std::vector<IControl*> controls;
    ui().ForControlInGroup(name, [&controls](IControl* c) { controls.push_back(c); });
    return controls;
  }
  // Whether the page shows: every control of the group visible, but the set of time controls
  // that the SYNC setting leaves hidden.
  bool groupVisible(const char* name)
  {
    bool visible = true;
    for (IControl* c : group(name))
      visible = visible && (!c->IsHidden() || isTimeControl(c->GetTag()));
    return visible;
  }
  static bool isTimeControl(int tag)
  {
    return tag >= kCtrlTagCompAttackSync && tag <= kCtrlTagLimitReleaseMs;
  }

  // Runs blocks of a stereo sine through the plug-in.
  void play(double frequency, double dbfs, double seconds, double sampleRate = 48000.0)
  {
    const int frames = static_cast<int>(seconds * sampleRate);
    const std::vector<double> tone = sine(frequency, sampleRate, frames, std::pow(10.0, dbfs / 20.0));
    process({tone, tone});
  }

private:
  void open()
  {
    plug().HostEditorSetClockMs(mClockMs);
    plug().HostOpenEditor(false);
    // Every frame advances the animations by one frame period, whatever the wall clock does.
    ui().SetClock([this] { return mClockMs; });
  }

  double mClockMs = 0.0;
};

// Rectangles compare to the pixel values the layout gives, which are rounded to a thousandth.
inline ::testing::AssertionResult nearRect(const IRECT& actual, const IRECT& expected, float tolerance = 0.002f)
{
  if (std::abs(actual.L - expected.L) <= tolerance && std::abs(actual.T - expected.T) <= tolerance &&
      std::abs(actual.R - expected.R) <= tolerance && std::abs(actual.B - expected.B) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "[" << actual.L << ", " << actual.T << ", " << actual.R << ", " << actual.B
                                       << "] is not [" << expected.L << ", " << expected.T << ", " << expected.R
                                       << ", " << expected.B << "]";
}

} // namespace kl::test

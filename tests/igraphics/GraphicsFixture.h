#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"

#include <cairo.h>
#include "platform/iplug/IParam.h"
#include "support/ColorProbes.h"
#include "support/RecordingDelegate.h"
#include "support/TestPictures.h"

namespace kl::test
{

using namespace iplug::igraphics;

// The parameters behind the controls under test, by index.
enum
{
  kGain,
  kMode,
  kBypass
};

// A recording delegate that owns the parameters above.
class GainModeBypassDelegate : public kl::test::RecordingDelegate
{
public:
  GainModeBypassDelegate()
  {
    addParam(kGain).InitDouble("Gain", 0.0, -24.0, 24.0, 0.1, "dB");
    iplug::IParam& mode = addParam(kMode);
    mode.InitEnum("Mode", 0, 3);
    mode.SetDisplayText(0, "Normal");
    mode.SetDisplayText(1, "Dual");
    mode.SetDisplayText(2, "Triple");
    addParam(kBypass).InitBool("Bypass", false);
  }
};

// A plain control that fills its rectangle and records the mouse events it gets.
class ProbeControl : public IControl
{
public:
  explicit ProbeControl(const IRECT& bounds, const IColor& color = COLOR_RED, int paramIdx = kNoParameter)
  : IControl(bounds, paramIdx)
  , mColor(color)
  {
  }

  void Draw(IGraphics& g) override
  {
    ++mDraws;
    g.FillRect(mColor, mRECT, &mBlend);
  }
  void OnMouseDown(float, float, const IMouseMod&) override { mEvents.push_back("down"); }
  void OnMouseUp(float, float, const IMouseMod&) override { mEvents.push_back("up"); }
  void OnMouseDrag(float, float, float, float, const IMouseMod&) override { mEvents.push_back("drag"); }
  void OnMouseDblClick(float, float, const IMouseMod&) override { mEvents.push_back("dbl"); }
  void OnMouseWheel(float, float, const IMouseMod&, float d) override
  {
    mEvents.push_back(d > 0 ? "wheel+" : "wheel-");
  }
  void OnMouseOver(float x, float y, const IMouseMod& mod) override
  {
    if (!mMouseIsOver)
      mEvents.push_back("over");
    IControl::OnMouseOver(x, y, mod);
  }
  void OnMouseOut() override
  {
    mEvents.push_back("out");
    IControl::OnMouseOut();
  }

  IColor mColor;
  int mDraws = 0;
  std::vector<std::string> mEvents;
};

// Draws whatever the test hands it.
class LambdaControl : public IControl
{
public:
  using DrawFunc = std::function<void(IGraphics&, LambdaControl&)>;
  LambdaControl(const IRECT& bounds, DrawFunc draw)
  : IControl(bounds)
  , mDrawFunc(std::move(draw))
  {
  }

  void Draw(IGraphics& g) override { mDrawFunc(g, *this); }
  const IBlend* blend() const { return &mBlend; }

private:
  DrawFunc mDrawFunc;
};

// An off-screen context of the editor's size on a recording delegate, with a clock the test moves.
class GraphicsTest : public ::testing::Test
{
protected:
  GraphicsTest()
  : mGraphics(std::make_unique<IGraphics>(mDelegate, 1080, 600, 60, 1.f))
  {
    mDelegate.mUI = mGraphics.get();
    mGraphics->SetClock([this] { return mNowMs; });
  }

  IGraphics& graphics() { return *mGraphics; }
  // Attaches a full-window control running draw and renders one frame.
  void renderWith(LambdaControl::DrawFunc draw)
  {
    graphics().AttachControl(new LambdaControl(graphics().GetBounds(), std::move(draw)));
    graphics().RenderFrame();
  }
  bool painted(int x, int y) const { return mGraphics->GetPixel(x, y).A > 0; }
  void save(const char* name) { saveTestPicture(graphics(), name); }

  GainModeBypassDelegate mDelegate;
  double mNowMs = 1000.0;
  std::unique_ptr<IGraphics> mGraphics;
};

} // namespace kl::test

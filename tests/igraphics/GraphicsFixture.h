#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"

#include <cairo.h>
#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/IParam.h"
#include "support/TestPictures.h"

namespace kl_test
{

using namespace iplug::igraphics;

// The recording delegate's parameters, by index.
enum
{
  kGain,
  kMode,
  kBypass
};

// A delegate with a few parameters that records what the controls send.
class RecordingDelegate : public iplug::IEditorDelegate
{
public:
  RecordingDelegate()
  {
    mParams.push_back(std::make_unique<iplug::IParam>());
    mParams.back()->InitDouble("Gain", 0.0, -24.0, 24.0, 0.1, "dB");
    mParams.push_back(std::make_unique<iplug::IParam>());
    mParams.back()->InitEnum("Mode", 0, 3);
    mParams.back()->SetDisplayText(0, "Normal");
    mParams.back()->SetDisplayText(1, "Dual");
    mParams.back()->SetDisplayText(2, "Triple");
    mParams.push_back(std::make_unique<iplug::IParam>());
    mParams.back()->InitBool("Bypass", false);
  }

  iplug::IParam* GetParam(int paramIdx) override
  {
    if (paramIdx < 0 || paramIdx >= static_cast<int>(mParams.size()))
      return nullptr;
    return mParams[static_cast<std::size_t>(paramIdx)].get();
  }
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override
  {
    mSent.emplace_back(paramIdx, normalizedValue);
    if (iplug::IParam* param = GetParam(paramIdx))
      param->SetNormalized(normalizedValue);
  }
  void SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int, const void*) override
  {
    mMessages.emplace_back(msgTag, ctrlTag);
  }
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override
  {
    if (mUI && GetParam(paramIdx))
      mUI->SetControlValueFromDelegate(paramIdx, normalized ? value : GetParam(paramIdx)->ToNormalized(value));
  }
  IGraphics* GetUI() override { return mUI; }

  std::vector<std::unique_ptr<iplug::IParam>> mParams;
  std::vector<std::pair<int, double>> mSent;
  std::vector<std::pair<int, int>> mMessages;
  IGraphics* mUI = nullptr;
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
  const IBlend* Blend() const { return &mBlend; }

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

  IGraphics& G() { return *mGraphics; }
  // Attaches a full-window control running draw and renders one frame.
  void RenderWith(LambdaControl::DrawFunc draw)
  {
    G().AttachControl(new LambdaControl(G().GetBounds(), std::move(draw)));
    G().RenderFrame();
  }
  bool Painted(int x, int y) const { return mGraphics->GetPixel(x, y).A > 0; }
  void Save(const char* name) { SaveTestPicture(G(), name); }

  RecordingDelegate mDelegate;
  double mNowMs = 1000.0;
  std::unique_ptr<IGraphics> mGraphics;
};

// Channel distance within tolerance, alpha included.
inline ::testing::AssertionResult ColorNear(const IColor& actual, const IColor& expected, int tolerance = 2)
{
  const bool ok = std::abs(actual.A - expected.A) <= tolerance && std::abs(actual.R - expected.R) <= tolerance &&
                  std::abs(actual.G - expected.G) <= tolerance && std::abs(actual.B - expected.B) <= tolerance;
  if (ok)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.A << ", " << actual.R << ", " << actual.G << ", "
                                       << actual.B << ") expected (" << expected.A << ", " << expected.R << ", "
                                       << expected.G << ", " << expected.B << ")";
}

} // namespace kl_test

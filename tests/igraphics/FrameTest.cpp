#include "GraphicsFixture.h"
#include "platform/igraphics/IControls.h"

namespace kl_test
{
namespace
{

class FrameTest : public GraphicsTest
{
protected:
  FrameTest()
  {
    G().AttachPanelBackground(COLOR_WHITE);
    G().AttachControl(mLeft);
    G().AttachControl(mRight);
    G().RenderFrame();
  }

  ProbeControl* mLeft = new ProbeControl(IRECT(100, 100, 200, 200), COLOR_RED);
  ProbeControl* mRight = new ProbeControl(IRECT(400, 100, 500, 200), COLOR_BLUE);
};

TEST_F(FrameTest, OnlyWhatChangedIsRepaintedAndAnUnchangedFrameDrawsNothing)
{
  EXPECT_EQ(mLeft->mDraws, 1);
  EXPECT_EQ(mRight->mDraws, 1);
  EXPECT_TRUE(G().RenderFrame().Empty());
  mRight->SetDirty(false);
  EXPECT_EQ(G().RenderFrame(), IRECT(400, 100, 500, 200));
  EXPECT_EQ(mLeft->mDraws, 1);
  EXPECT_EQ(mRight->mDraws, 2);
  EXPECT_FALSE(mRight->IsDirty());
}

TEST_F(FrameTest, HidingRepaintsTheUncoveredAreaAndHiddenControlsNeverDraw)
{
  EXPECT_TRUE(ColorNear(G().GetPixel(150, 150), COLOR_RED));
  mLeft->Hide(true);
  EXPECT_EQ(G().RenderFrame(), IRECT(100, 100, 200, 200));
  EXPECT_TRUE(ColorNear(G().GetPixel(150, 150), COLOR_WHITE));
  mLeft->SetDirty(false);
  EXPECT_TRUE(G().RenderFrame().Empty());
  EXPECT_EQ(mLeft->mDraws, 1);
  mLeft->Hide(false);
  G().RenderFrame();
  EXPECT_TRUE(ColorNear(G().GetPixel(150, 150), COLOR_RED));
}

TEST_F(FrameTest, AMovedControlRepaintsWhereItWasAndWhereItIs)
{
  mLeft->SetPosition(-30, 300);
  EXPECT_EQ(mLeft->GetRECT(), IRECT(0, 300, 100, 400));
  EXPECT_EQ(mLeft->GetTargetRECT(), IRECT(0, 300, 100, 400));
  G().RenderFrame();
  EXPECT_TRUE(ColorNear(G().GetPixel(150, 150), COLOR_WHITE));
  EXPECT_TRUE(ColorNear(G().GetPixel(50, 350), COLOR_RED));
}

TEST_F(FrameTest, DirtyFlagsSetWhileDrawingScheduleTheNextFrame)
{
  int frames = 0;
  G().AttachControl(new LambdaControl(IRECT(600, 100, 700, 200), [&](IGraphics& g, LambdaControl&) {
    if (++frames == 1)
      g.SetAllControlsDirty();
  }));
  G().RenderFrame();
  EXPECT_TRUE(mLeft->IsDirty());
  const int leftDraws = mLeft->mDraws;
  EXPECT_EQ(G().RenderFrame(), G().GetBounds());
  EXPECT_EQ(mLeft->mDraws, leftDraws + 1);
  EXPECT_TRUE(G().RenderFrame().Empty());
}

TEST_F(FrameTest, FrameCanBeDrawnIntoAnyCairoTargetThatKeepsThePreviousFrame)
{
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1080, 600);
  cairo_t* cr = cairo_create(surface);
  G().SetAllControlsDirty();
  EXPECT_EQ(G().DrawFrame(cr), G().GetBounds());
  cairo_surface_flush(surface);
  const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  EXPECT_EQ(data[150 * stride + 150], 0xffff0000u);
  EXPECT_EQ(data[150 * stride + 450], 0xff0000ffu);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST_F(FrameTest, SplashAnimationRunsOnTheFrameClockAndEnds)
{
  auto* button = new IVButtonControl(IRECT(600, 300, 700, 350), SplashClickActionFunc, "",
                                     DEFAULT_STYLE.WithColor(EVColor::kHL, COLOR_GREEN).WithDrawShadows(false));
  G().AttachControl(button);
  G().RenderFrame();
  G().OnMouseDown(610, 325, IMouseMod(true));
  G().OnMouseUp(610, 325, IMouseMod(true));
  EXPECT_TRUE(button->GetAnimation());
  mNowMs += 100.0;
  G().RenderFrame();
  EXPECT_NEAR(button->GetAnimationProgress(), 0.5, 1e-9);
  EXPECT_TRUE(ColorNear(G().GetPixel(612, 325), COLOR_GREEN));
  EXPECT_TRUE(ColorNear(G().GetPixel(690, 325), IColor(255, 200, 200, 200)));
  mNowMs += 150.0;
  G().RenderFrame();
  EXPECT_FALSE(button->GetAnimation());
  EXPECT_TRUE(ColorNear(G().GetPixel(612, 325), IColor(255, 200, 200, 200)));
  EXPECT_TRUE(G().RenderFrame().Empty());
}

TEST_F(FrameTest, ParameterIsSentThenPeersFollowThenTheActionRuns)
{
  std::vector<std::string> order;
  auto* peer = new ProbeControl(IRECT(0, 300, 50, 350), COLOR_RED, 0);
  auto* editor = new ProbeControl(IRECT(100, 300, 150, 350), COLOR_RED, 0);
  G().AttachControl(peer);
  G().AttachControl(editor);
  editor->SetActionFunction([&](IControl* c) {
    order.push_back("action sees peer " + std::to_string(peer->GetValue()) + " sent " +
                    std::to_string(mDelegate.mSent.size()));
    EXPECT_EQ(c, editor);
  });
  editor->SetValue(0.75);
  editor->SetDirty(true);
  EXPECT_EQ(order, (std::vector<std::string>{"action sees peer 0.750000 sent 1"}));
  EXPECT_EQ(mDelegate.mSent, (std::vector<std::pair<int, double>>{{0, 0.75}}));
  editor->SetValue(0.25);
  editor->SetDirty(false);
  EXPECT_EQ(mDelegate.mSent.size(), 1u);
  EXPECT_DOUBLE_EQ(peer->GetValue(), 0.75);
}

TEST_F(FrameTest, DelegatePushSkipsTheControlUnderTheMouseAndUnchangedValues)
{
  auto* held = new ProbeControl(IRECT(0, 300, 50, 350), COLOR_RED, 0);
  auto* other = new ProbeControl(IRECT(100, 300, 150, 350), COLOR_RED, 0);
  G().AttachControl(held);
  G().AttachControl(other);
  G().RenderFrame();
  G().OnMouseDown(10, 310, IMouseMod(true));
  mDelegate.SendParameterValueFromDelegate(0, 24.0, false);
  EXPECT_DOUBLE_EQ(held->GetValue(), 0.0);
  EXPECT_DOUBLE_EQ(other->GetValue(), 1.0);
  EXPECT_TRUE(other->IsDirty());
  G().RenderFrame();
  G().SetControlValueFromDelegate(0, 1.0);
  EXPECT_FALSE(other->IsDirty());
  G().OnMouseUp(10, 310, IMouseMod(true));
  G().SetControlValueFromDelegate(0, 0.5);
  EXPECT_DOUBLE_EQ(held->GetValue(), 0.5);
}

TEST_F(FrameTest, ControlsAreFoundByTagAndGroupInAttachOrder)
{
  auto* a = new ProbeControl(IRECT(0, 0, 10, 10));
  auto* b = new ProbeControl(IRECT(0, 0, 10, 10));
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10));
  G().AttachControl(a, 7, "eq");
  G().AttachControl(b, 8, "limiter");
  G().AttachControl(c, kNoTag, "eq");
  EXPECT_EQ(G().GetControlWithTag(8), b);
  EXPECT_EQ(G().GetControlWithTag(9), nullptr);
  EXPECT_EQ(G().GetControlWithTag(kNoTag), nullptr);
  std::vector<IControl*> group;
  G().ForControlInGroup("eq", [&](IControl* control) {
    group.push_back(control);
    control->Hide(true);
  });
  EXPECT_EQ(group, (std::vector<IControl*>{a, c}));
  EXPECT_TRUE(c->IsHidden());
  EXPECT_FALSE(b->IsHidden());
  EXPECT_EQ(G().GetControl(0)->GetIgnoreMouse(), true);
}

} // namespace
} // namespace kl_test

/*
 * Checks how the graphics layer builds a frame: which rectangle RenderFrame repaints and returns,
 * which controls draw, which pixels result, and how dirty flags stand afterwards. The fixture
 * attaches a white background, a red probe on the left and a blue one on the right, then renders
 * once, so each test starts from a finished frame with each probe drawn once. Tests cover partial
 * repaint, hiding, moving, ink outside a control's rectangle, dirtying during a draw, a caller's
 * cairo target, a splash animation, restated disabled state, parameter send order, delegate
 * pushes, and lookup by tag and group.
 */
#include "GraphicsFixture.h"
#include "platform/igraphics/IControls.h"

#include <functional>
#include <utility>

namespace kl::test
{
namespace
{

class FrameTest : public GraphicsTest
{
protected:
  FrameTest()
  {
    graphics().AttachPanelBackground(COLOR_WHITE);
    graphics().AttachControl(mLeft);
    graphics().AttachControl(mRight);
    // This first frame is why each test sees mDraws at 1 and a finished surface.
    graphics().RenderFrame();
  }

  ProbeControl* mLeft = new ProbeControl(IRECT(100, 100, 200, 200), COLOR_RED);
  ProbeControl* mRight = new ProbeControl(IRECT(400, 100, 500, 200), COLOR_BLUE);
};

TEST_F(FrameTest, OnlyWhatChangedIsRepaintedAndAnUnchangedFrameDrawsNothing)
{
  EXPECT_EQ(mLeft->mDraws, 1);
  EXPECT_EQ(mRight->mDraws, 1);
  // Nothing is dirty, so nothing is repainted.
  EXPECT_TRUE(graphics().RenderFrame().Empty());
  mRight->SetDirty(false);
  // Exactly the right probe's rectangle is repainted, and only that probe draws.
  EXPECT_EQ(graphics().RenderFrame(), IRECT(400, 100, 500, 200));
  EXPECT_EQ(mLeft->mDraws, 1);
  EXPECT_EQ(mRight->mDraws, 2);
  EXPECT_FALSE(mRight->IsDirty());
}

TEST_F(FrameTest, HidingRepaintsTheUncoveredAreaAndHiddenControlsNeverDraw)
{
  EXPECT_TRUE(colorNear(graphics().GetPixel(150, 150), COLOR_RED));
  mLeft->Hide(true);
  // Hiding repaints the old rectangle with the white background beneath it.
  EXPECT_EQ(graphics().RenderFrame(), IRECT(100, 100, 200, 200));
  EXPECT_TRUE(colorNear(graphics().GetPixel(150, 150), COLOR_WHITE));
  mLeft->SetDirty(false);
  // A hidden control that is marked dirty still draws nothing and adds nothing to the frame.
  EXPECT_TRUE(graphics().RenderFrame().Empty());
  EXPECT_EQ(mLeft->mDraws, 1);
  mLeft->Hide(false);
  graphics().RenderFrame();
  EXPECT_TRUE(colorNear(graphics().GetPixel(150, 150), COLOR_RED));
}

TEST_F(FrameTest, AMovedControlRepaintsWhereItWasAndWhereItIs)
{
  // Moved so its left edge would be at -30, it stops at 0, and the target rectangle moves with it.
  mLeft->SetPosition(-30, 300);
  EXPECT_EQ(mLeft->GetRECT(), IRECT(0, 300, 100, 400));
  EXPECT_EQ(mLeft->GetTargetRECT(), IRECT(0, 300, 100, 400));
  // One frame repaints both the old place, now white, and the new one.
  graphics().RenderFrame();
  EXPECT_TRUE(colorNear(graphics().GetPixel(150, 150), COLOR_WHITE));
  EXPECT_TRUE(colorNear(graphics().GetPixel(50, 350), COLOR_RED));
  // Past the right or bottom edge it stops where it still shows whole.
  mLeft->SetPosition(1050, 580);
  // A position of 1050, 580 would overshoot the 1080 by 600 bounds, so the control stops at 980,
  // 500.
  EXPECT_EQ(mLeft->GetRECT(), IRECT(980, 500, 1080, 600));
}

// Pixels near the colour inside the area.
int CountNear(IGraphics& g, const IRECT& area, const IColor& color, int tolerance)
{
  // Counts pixels in the half-open area, with float edges truncated to whole pixels.
  int count = 0;
  for (int y = static_cast<int>(area.T); y < static_cast<int>(area.B); ++y)
    for (int x = static_cast<int>(area.L); x < static_cast<int>(area.R); ++x)
      count += colorNear(g.GetPixel(x, y), color, tolerance) ? 1 : 0;
  return count;
}

// Whatever a control draws beside its rectangle shows in full, and a repaint of the control
// replaces all of it in the same frame, whichever primitive put it there.
TEST_F(FrameTest, WhatAControlDrawsOutsideItsRectangleShowsAndRepaintsWithIt)
{
  using Beside = std::function<void(IGraphics&, LambdaControl&, const IRECT&, const IColor&)>;
  // Each primitive draws into a strip 10 to 70 pixels to the right of the control's rectangle.
  const std::pair<const char*, Beside> cases[] = {
    {"fill", [](IGraphics& g, LambdaControl&, const IRECT& r, const IColor& c) { g.FillRect(c, r); }},
    {"stroke",
     [](IGraphics& g, LambdaControl&, const IRECT& r, const IColor& c) {
       g.DrawLine(c, r.L + 5, r.MH(), r.R - 5, r.MH(), nullptr, 6.f);
     }},
    {"text",
     [](IGraphics& g, LambdaControl&, const IRECT& r, const IColor& c) {
       g.DrawText(IText(20.f, c, "Roboto-Regular", EAlign::Near, EVAlign::Top), "-12", r);
     }},
    {"layer",
     [](IGraphics& g, LambdaControl& self, const IRECT& r, const IColor& c) {
       g.StartLayer(&self, r);
       g.FillRect(c, r);
       g.DrawLayer(g.EndLayer());
     }},
  };
  // Each case's control sits 110 pixels below the last, with tops at 20, 130, 240 and 350, so the
  // cases do not overlap.
  float top = 20.f;
  for (const auto& [name, draw] : cases)
  {
    SCOPED_TRACE(name);
    const IRECT rect(600, top, 700, top + 100);
    const IRECT beside(710, top + 40, 770, top + 60);
    top += 110.f;
    IColor color = COLOR_RED;
    // color is captured by reference, so changing it and dirtying the control repaints in the new
    // colour; draw is copied into the closure because it is a structured binding.
    auto* control = new LambdaControl(rect, [&, draw = draw](IGraphics& g, LambdaControl& self) {
      g.FillRect(COLOR_GRAY, self.GetRECT());
      draw(g, self, beside, color);
    });
    graphics().AttachControl(control);
    graphics().RenderFrame();
    EXPECT_GT(CountNear(graphics(), beside, COLOR_RED, 40), 0);

    color = COLOR_GREEN;
    control->SetDirty(false);
    // The dirty rectangles are taken before rendering, and the frame's rectangles must equal them
    // afterwards.
    std::vector<IRECT> rects;
    graphics().GetDirtyRects(rects);
    // The repainted area must reach into the strip, here x 710 to 720, rather than stop at the
    // control's own rectangle.
    EXPECT_TRUE(graphics().RenderFrame().Contains(IRECT(710, beside.T + 5, 720, beside.B - 5)));
    EXPECT_EQ(graphics().GetFrameRects(), rects);
    // Any leftover red, even with a loose tolerance of 100, means the old ink outside the
    // rectangle was not cleared.
    EXPECT_EQ(CountNear(graphics(), beside, COLOR_RED, 100), 0) << "old ink left beside the control";
    EXPECT_GT(CountNear(graphics(), beside, COLOR_GREEN, 40), 0);
    // The outside ink leaves nothing dirty for the following frame.
    EXPECT_TRUE(graphics().RenderFrame().Empty());

    control->Hide(true);
    graphics().RenderFrame();
    // Once hidden, every pixel of the 60 by 20 strip must be exactly white, 1200 in all.
    EXPECT_EQ(CountNear(graphics(), beside, COLOR_WHITE, 0), static_cast<int>(beside.W() * beside.H()));
  }
}

// A label hanging below its control over a neighbour is drawn again when the neighbour repaints.
TEST_F(FrameTest, ANeighboursRepaintRedrawsTheLabelThatHangsOverIt)
{
  // The neighbour starts at y 205, and the label's green bar runs from 190 to 215. So the bar
  // covers the 5-row gap above the neighbour and its top 10 rows.
  auto* neighbour = new ProbeControl(IRECT(600, 205, 700, 300), COLOR_BLUE);
  graphics().AttachControl(neighbour);
  graphics().AttachControl(new LambdaControl(IRECT(600, 100, 700, 200), [](IGraphics& g, LambdaControl& self) {
    g.FillRect(COLOR_GRAY, self.GetRECT());
    g.FillRect(COLOR_GREEN, IRECT(640, 190, 660, 215));
  }));
  graphics().RenderFrame();
  EXPECT_TRUE(colorNear(graphics().GetPixel(650, 210), COLOR_GREEN));

  neighbour->SetDirty(false);
  // Only the neighbour is dirty, yet the bar must still show over it at y 210 and in the gap at y
  // 202. The neighbour's own colour must show beside the bar at x 620.
  graphics().RenderFrame();
  EXPECT_TRUE(colorNear(graphics().GetPixel(650, 210), COLOR_GREEN));
  EXPECT_TRUE(colorNear(graphics().GetPixel(650, 202), COLOR_GREEN));
  EXPECT_TRUE(colorNear(graphics().GetPixel(620, 210), COLOR_BLUE));
}

// A control that draws farther out than before has that repainted in the same frame; the others
// under it are drawn again there, and their dirty flags stay as the frame left them.
TEST_F(FrameTest, InkReachingPastTheRepaintedAreaIsRepaintedInTheSameFrame)
{
  float reach = 0.f;
  int drawsBelow = 0;
  // A blue control to the right of the one that reaches out; drawsBelow counts its draws.
  auto* below = new LambdaControl(IRECT(720, 100, 820, 200), [&](IGraphics& g, LambdaControl& self) {
    ++drawsBelow;
    g.FillRect(COLOR_BLUE, self.GetRECT());
  });
  graphics().AttachControl(below);
  // Draws a green bar from x 700 out to 700 + reach. With reach 0 the bar is empty; once reach is
  // positive, the draw also dirties below.
  auto* control = new LambdaControl(IRECT(600, 100, 700, 200), [&](IGraphics& g, LambdaControl& self) {
    g.FillRect(COLOR_GRAY, self.GetRECT());
    g.FillRect(COLOR_GREEN, IRECT(700, 140, 700 + reach, 160));
    if (reach > 0.f)
      below->SetDirty(false);
  });
  graphics().AttachControl(control);
  graphics().RenderFrame();
  drawsBelow = 0;

  reach = 50.f;
  control->SetDirty(false);
  // With reach 50, the frame grows from the control's rectangle out to x 750 to cover the new ink.
  EXPECT_EQ(graphics().RenderFrame(), IRECT(600, 100, 750, 200));
  EXPECT_TRUE(colorNear(graphics().GetPixel(740, 150), COLOR_GREEN));
  // Below is drawn again under the widened area, once, and keeps its blue around the bar.
  EXPECT_TRUE(colorNear(graphics().GetPixel(740, 120), COLOR_BLUE));
  EXPECT_EQ(drawsBelow, 1);
  // The flag set on below during the draw survives this frame, so below repaints in the next one;
  // control's own flag is cleared.
  EXPECT_TRUE(below->IsDirty());
  EXPECT_FALSE(control->IsDirty());
}

TEST_F(FrameTest, DirtyFlagsSetWhileDrawingScheduleTheNextFrame)
{
  int frames = 0;
  graphics().AttachControl(new LambdaControl(IRECT(600, 100, 700, 200), [&](IGraphics& g, LambdaControl&) {
    // Only the first draw dirties everything, so the third frame is empty.
    if (++frames == 1)
      g.SetAllControlsDirty();
  }));
  graphics().RenderFrame();
  // Flags set during a frame remain for the next one.
  EXPECT_TRUE(mLeft->IsDirty());
  const int leftDraws = mLeft->mDraws;
  EXPECT_EQ(graphics().RenderFrame(), graphics().GetBounds());
  EXPECT_EQ(mLeft->mDraws, leftDraws + 1);
  EXPECT_TRUE(graphics().RenderFrame().Empty());
}

TEST_F(FrameTest, FrameCanBeDrawnIntoAnyCairoTargetThatKeepsThePreviousFrame)
{
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1080, 600);
  // A 1080 by 600 ARGB32 surface owned by the test, not the graphics' own surface.
  cairo_t* cr = cairo_create(surface);
  graphics().SetAllControlsDirty();
  EXPECT_EQ(graphics().DrawFrame(cr), graphics().GetBounds());
  cairo_surface_flush(surface);
  const auto* data = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
  // The stride is in bytes; dividing by 4 gives the number of 32-bit pixels per row.
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  // ARGB32 pixels read as native 32-bit words: opaque red at the left probe and opaque blue at the
  // right.
  EXPECT_EQ(data[150 * stride + 150], 0xffff0000u);
  EXPECT_EQ(data[150 * stride + 450], 0xff0000ffu);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST_F(FrameTest, SplashAnimationRunsOnTheFrameClockAndEnds)
{
  auto* button = new IVButtonControl(IRECT(600, 300, 700, 350), SplashClickActionFunc, "",
                                     DEFAULT_STYLE.WithColor(EVColor::kHL, COLOR_GREEN).WithDrawShadows(false));
  graphics().AttachControl(button);
  graphics().RenderFrame();
  graphics().OnMouseDown(610, 325, IMouseMod(true));
  graphics().OnMouseUp(610, 325, IMouseMod(true));
  // The click starts the splash animation.
  EXPECT_TRUE(button->GetAnimation());
  mNowMs += 100.0;
  graphics().RenderFrame();
  // Halfway after 100 ms, so the animation lasts 200 ms. The highlight covers the pressed point
  // while the far side is still gray.
  EXPECT_NEAR(button->GetAnimationProgress(), 0.5, 1e-9);
  EXPECT_TRUE(colorNear(graphics().GetPixel(612, 325), COLOR_GREEN));
  EXPECT_TRUE(colorNear(graphics().GetPixel(690, 325), IColor(255, 200, 200, 200)));
  // At 250 ms the animation has ended and its highlight is gone, and the frame after draws
  // nothing.
  mNowMs += 150.0;
  graphics().RenderFrame();
  EXPECT_FALSE(button->GetAnimation());
  EXPECT_TRUE(colorNear(graphics().GetPixel(612, 325), IColor(255, 200, 200, 200)));
  EXPECT_TRUE(graphics().RenderFrame().Empty());
}

// Setting the disabled state a control already has draws nothing; only a change is drawn.
TEST_F(FrameTest, RestatedDisabledStateDrawsNothing)
{
  auto* button = new IVButtonControl(IRECT(600, 300, 700, 350), nullptr, "", DEFAULT_STYLE.WithDrawShadows(false));
  graphics().AttachControl(button);
  graphics().RenderFrame();
  // Already enabled, so there is no change and no repaint.
  button->SetDisabled(false);
  EXPECT_TRUE(graphics().RenderFrame().Empty());
  button->SetDisabled(true);
  EXPECT_FALSE(graphics().RenderFrame().Empty());
  // Restating the disabled state after the change repaints nothing.
  button->SetDisabled(true);
  EXPECT_TRUE(graphics().RenderFrame().Empty());
}

TEST_F(FrameTest, ParameterIsSentThenPeersFollowThenTheActionRuns)
{
  std::vector<std::string> order;
  // Both probes pass 0 as their third argument, and the edits below are recorded for parameter 0.
  auto* peer = new ProbeControl(IRECT(0, 300, 50, 350), COLOR_RED, 0);
  auto* editor = new ProbeControl(IRECT(100, 300, 150, 350), COLOR_RED, 0);
  graphics().AttachControl(peer);
  graphics().AttachControl(editor);
  editor->SetActionFunction([&](IControl* c) {
    order.push_back("action sees peer " + std::to_string(peer->GetValue()) + " sent " +
                    std::to_string(mDelegate.mParamEdits.size()));
    EXPECT_EQ(c, editor);
  });
  editor->SetValue(0.75);
  // Dirtying with true sends the value to the delegate, updates the peer, then runs the action.
  // The action therefore sees the peer at 0.75 and one edit sent.
  editor->SetDirty(true);
  EXPECT_EQ(order, (std::vector<std::string>{"action sees peer 0.750000 sent 1"}));
  EXPECT_EQ(mDelegate.mParamEdits, (std::vector<std::pair<int, double>>{{0, 0.75}}));
  editor->SetValue(0.25);
  // Dirtying with false sends nothing and leaves the peer as it was.
  editor->SetDirty(false);
  EXPECT_EQ(mDelegate.mParamEdits.size(), 1u);
  EXPECT_DOUBLE_EQ(peer->GetValue(), 0.75);
}

TEST_F(FrameTest, DelegatePushSkipsTheControlUnderTheMouseAndUnchangedValues)
{
  auto* held = new ProbeControl(IRECT(0, 300, 50, 350), COLOR_RED, 0);
  auto* other = new ProbeControl(IRECT(100, 300, 150, 350), COLOR_RED, 0);
  graphics().AttachControl(held);
  graphics().AttachControl(other);
  graphics().RenderFrame();
  // The press puts the mouse on held.
  graphics().OnMouseDown(10, 310, IMouseMod(true));
  // held is skipped while pressed; other takes the pushed value, normalized to 1, and is marked
  // dirty.
  mDelegate.SendParameterValueFromDelegate(0, 24.0, false);
  EXPECT_DOUBLE_EQ(held->GetValue(), 0.0);
  EXPECT_DOUBLE_EQ(other->GetValue(), 1.0);
  EXPECT_TRUE(other->IsDirty());
  graphics().RenderFrame();
  // Pushing the value that other already shows leaves it clean.
  graphics().SetControlValueFromDelegate(0, 1.0);
  EXPECT_FALSE(other->IsDirty());
  graphics().OnMouseUp(10, 310, IMouseMod(true));
  // After the release, held takes pushed values again.
  graphics().SetControlValueFromDelegate(0, 0.5);
  EXPECT_DOUBLE_EQ(held->GetValue(), 0.5);
}

TEST_F(FrameTest, ControlsAreFoundByTagAndGroupInAttachOrder)
{
  auto* a = new ProbeControl(IRECT(0, 0, 10, 10));
  auto* b = new ProbeControl(IRECT(0, 0, 10, 10));
  auto* c = new ProbeControl(IRECT(0, 0, 10, 10));
  graphics().AttachControl(a, 7, "eq");
  graphics().AttachControl(b, 8, "limiter");
  graphics().AttachControl(c, kNoTag, "eq");
  EXPECT_EQ(graphics().GetControlWithTag(8), b);
  EXPECT_EQ(graphics().GetControlWithTag(9), nullptr);
  // c was attached with kNoTag, yet lookup by kNoTag finds nothing.
  EXPECT_EQ(graphics().GetControlWithTag(kNoTag), nullptr);
  std::vector<IControl*> group;
  // Visits the "eq" members in attach order; the callback may change them, as hiding c shows.
  graphics().ForControlInGroup("eq", [&](IControl* control) {
    group.push_back(control);
    control->Hide(true);
  });
  EXPECT_EQ(group, (std::vector<IControl*>{a, c}));
  EXPECT_TRUE(c->IsHidden());
  EXPECT_FALSE(b->IsHidden());
  // Control 0 is the background the fixture attached first, and it ignores the mouse.
  EXPECT_EQ(graphics().GetControl(0)->GetIgnoreMouse(), true);
}

} // namespace
} // namespace kl::test

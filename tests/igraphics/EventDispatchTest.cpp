/*
 * Checks how the graphics layer routes mouse input to controls, using two overlapping probes that
 * log the name of each event they receive. It covers hit testing, capture of drags and release by
 * the pressed control, double-click timing on the fixture's clock mNowMs, the wheel, paired over
 * and out events, tooltips, and input that is dropped. Each test calls the On* entry points
 * directly and compares each probe's log with the expected list.
 */
#include "GraphicsFixture.h"

namespace kl::test
{
namespace
{

using Events = std::vector<std::string>;

// Two overlapping probes: A attached first (below), B second (on top), overlapping in x 150..200.
class EventDispatchTest : public GraphicsTest
{
protected:
  EventDispatchTest()
  {
    graphics().AttachControl(mA);
    graphics().AttachControl(mB);
  }

  // Allocated here and attached in the constructor; the attach order puts B above A.
  ProbeControl* mA = new ProbeControl(IRECT(100, 100, 200, 200));
  ProbeControl* mB = new ProbeControl(IRECT(150, 100, 250, 200));
};

TEST_F(EventDispatchTest, PressGoesToTheTopmostLiveControlUnderThePointer)
{
  struct Case
  {
    const char* name;
    std::function<void(ProbeControl&)> setUpB;
    float x;
    Events a;
    Events b;
  };
  // A spans x 100 to 200 and B spans 150 to 250, with the right edge excluded. So 250 hits
  // neither, 100 hits A, and 175 hits both. B wins at 175 unless it is hidden, disabled, ignoring
  // the mouse, or has its target rectangle moved away.
  const Case cases[] = {
    {"overlap: the later one", [](ProbeControl&) {}, 175.f, {}, {"down", "up"}},
    {"hidden top is skipped", [](ProbeControl& b) { b.Hide(true); }, 175.f, {"down", "up"}, {}},
    {"disabled top is skipped", [](ProbeControl& b) { b.SetDisabled(true); }, 175.f, {"down", "up"}, {}},
    {"mouse-ignoring top is skipped", [](ProbeControl& b) { b.SetIgnoreMouse(true); }, 175.f, {"down", "up"}, {}},
    {"right edge is outside", [](ProbeControl&) {}, 250.f, {}, {}},
    {"left edge is inside", [](ProbeControl&) {}, 100.f, {"down", "up"}, {}},
    {"target rect decides, not the draw rect",
     [](ProbeControl& b) { b.SetTargetRECT(IRECT(300, 100, 400, 200)); }, 175.f, {"down", "up"}, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    mA->mEvents.clear();
    mB->mEvents.clear();
    // Undoes every kind of setup, since an earlier case's change to B would otherwise carry into
    // this one.
    mB->Hide(false);
    mB->SetDisabled(false);
    mB->SetIgnoreMouse(false);
    mB->SetTargetRECT(mB->GetRECT());
    c.setUpB(*mB);
    graphics().OnMouseDown(c.x, 150, IMouseMod(true));
    graphics().OnMouseUp(c.x, 150, IMouseMod(true));
    EXPECT_EQ(mA->mEvents, c.a);
    EXPECT_EQ(mB->mEvents, c.b);
  }
}

TEST_F(EventDispatchTest, CaptureKeepsDragAndReleaseOnThePressedControl)
{
  // The press at 120 hits only A, which captures the mouse.
  graphics().OnMouseDown(120, 150, IMouseMod(true));
  EXPECT_EQ(graphics().GetCapturedControl(), mA);
  // Both drags go to A, although the first is over B and the second is outside both controls.
  graphics().OnMouseDrag(230, 150, 110, 0, IMouseMod(true));
  graphics().OnMouseDrag(600, 500, 370, 350, IMouseMod(true));
  graphics().OnMouseUp(600, 500, IMouseMod(true));
  EXPECT_EQ(mA->mEvents, (Events{"down", "drag", "drag", "up"}));
  EXPECT_TRUE(mB->mEvents.empty());
  EXPECT_EQ(graphics().GetCapturedControl(), nullptr);
  float x = 0.f;
  float y = 0.f;
  // The pointer location follows the last event, even though that event was outside every control.
  graphics().GetMouseLocation(x, y);
  EXPECT_EQ(x, 600.f);
  // With no capture left, a drag adds nothing to A's log.
  graphics().OnMouseDrag(120, 150, 0, 0, IMouseMod(true));
  EXPECT_EQ(mA->mEvents.size(), 4u);
}

TEST_F(EventDispatchTest, SecondPressWithinTheIntervalAndDistanceIsADoubleClick)
{
  struct Case
  {
    const char* name;
    double gapMs;
    float dx;
    Events expected;
  };
  // These cases bound the double-click interval between 200 and 500 ms and the distance between 3
  // and 10 pixels; "too far" fails on distance alone, since its gap is only 100 ms.
  const Case cases[] = {
    {"quick, same place", 200.0, 0.f, {"down", "up", "dbl", "up"}},
    {"quick, 3 px away", 200.0, 3.f, {"down", "up", "dbl", "up"}},
    {"too slow", 500.0, 0.f, {"down", "up", "down", "up"}},
    {"too far", 100.0, 10.f, {"down", "up", "down", "up"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    mA->mEvents.clear();
    // A 10-second jump keeps each case's first press from pairing with the previous case's last
    // press.
    mNowMs += 10000.0;
    graphics().OnMousePress(110, 150, IMouseMod(true));
    graphics().OnMouseUp(110, 150, IMouseMod(true));
    mNowMs += c.gapMs;
    graphics().OnMousePress(110 + c.dx, 150, IMouseMod(true));
    graphics().OnMouseUp(110 + c.dx, 150, IMouseMod(true));
    EXPECT_EQ(mA->mEvents, c.expected);
  }
}

TEST_F(EventDispatchTest, WheelGoesToTheControlUnderThePointer)
{
  // At 175 the wheel goes to B, the topmost control; at 120 it goes to A; at 700 it reaches
  // neither. The log records the sign of the delta.
  graphics().OnMouseWheel(175, 150, IMouseMod(), 1.f);
  graphics().OnMouseWheel(120, 150, IMouseMod(), -1.f);
  graphics().OnMouseWheel(700, 150, IMouseMod(), -1.f);
  EXPECT_EQ(mB->mEvents, (Events{"wheel+"}));
  EXPECT_EQ(mA->mEvents, (Events{"wheel-"}));
}

TEST_F(EventDispatchTest, OverAndOutComeInPairsOnlyWithMouseOverEnabledAndNoButtonHeld)
{
  // Ignored, because mouse-over is still off.
  graphics().OnMouseOver(120, 150, IMouseMod());
  EXPECT_TRUE(mA->mEvents.empty());

  graphics().EnableMouseOver(true);
  Events log;
  graphics().OnMouseOver(120, 150, IMouseMod());
  // A second position inside A adds no event; moving to 175 sends out to A and over to B.
  graphics().OnMouseOver(125, 150, IMouseMod());
  graphics().OnMouseOver(175, 150, IMouseMod());
  EXPECT_EQ(mA->mEvents, (Events{"over", "out"}));
  EXPECT_EQ(mB->mEvents, (Events{"over"}));
  EXPECT_TRUE(mB->GetMouseIsOver());
  EXPECT_FALSE(mA->GetMouseIsOver());

  graphics().OnMouseDown(175, 150, IMouseMod(true));
  // With a button held, crossing into A sends nothing; the over is delivered with the release.
  graphics().OnMouseOver(120, 150, IMouseMod(true));
  EXPECT_EQ(mA->mEvents, (Events{"over", "out"}));
  graphics().OnMouseUp(120, 150, IMouseMod(true));
  // On release at 120, B gets up and then out.
  EXPECT_EQ(mB->mEvents, (Events{"over", "down", "up", "out"}));
  EXPECT_EQ(mA->mEvents, (Events{"over", "out", "over"}));

  // Leaving the window sends out to the hovered control and clears it.
  graphics().OnMouseOut();
  EXPECT_EQ(mA->mEvents.back(), "out");
  EXPECT_EQ(graphics().GetMouseOverControl(), nullptr);
}

TEST_F(EventDispatchTest, TooltipShowsForTheHoveredControlAndHidesOnPressAndOut)
{
  mA->SetTooltip("Input gain");
  graphics().OnMouseOver(120, 150, IMouseMod());
  EXPECT_EQ(graphics().GetShownTooltip(), nullptr);
  // Turning tooltips on also turns mouse-over on, and turning them off later leaves mouse-over on.
  graphics().EnableTooltips(true);
  EXPECT_TRUE(graphics().MouseOverEnabled());
  graphics().OnMouseOver(121, 150, IMouseMod());
  ASSERT_NE(graphics().GetShownTooltip(), nullptr);
  EXPECT_STREQ(graphics().GetShownTooltip(), "Input gain");
  graphics().RenderFrame();
  // The tooltip is drawn near the pointer, and the point 14 right and 22 down lies inside its box.
  EXPECT_TRUE(painted(121 + 14, 150 + 22));
  // A press hides the tooltip, and hovering B, which has no tooltip, shows none.
  graphics().OnMouseDown(121, 150, IMouseMod(true));
  EXPECT_EQ(graphics().GetShownTooltip(), nullptr);
  graphics().OnMouseUp(121, 150, IMouseMod(true));
  graphics().OnMouseOver(175, 150, IMouseMod());
  EXPECT_EQ(graphics().GetShownTooltip(), nullptr);
  graphics().EnableTooltips(false);
  EXPECT_TRUE(graphics().MouseOverEnabled());
}

// The tooltip is drawn above every control, those attached after the hovered one and those that
// repaint while it shows: its box looks the same over a white and a black control.
TEST_F(EventDispatchTest, TheTooltipCoversEveryControlUnderIt)
{
  mA->SetTooltip("Input gain");
  // Under the tooltip's top rows, which lie 18 pixels below the pointer.
  auto* white = new ProbeControl(IRECT(100, 160, 300, 170), COLOR_WHITE);
  auto* black = new ProbeControl(IRECT(100, 170, 300, 180), COLOR_BLACK);
  graphics().AttachControl(white);
  graphics().AttachControl(black);
  graphics().EnableTooltips(true);
  // The pointer at (110, 150) puts the tooltip's top rows across both strips, so rows 169 and 171
  // must match over x 125 to 169.
  graphics().OnMouseOver(110, 150, IMouseMod());
  ASSERT_STREQ(graphics().GetShownTooltip(), "Input gain");
  for (const char* frame : {"first frame", "controls repainted"})
  {
    SCOPED_TRACE(frame);
    graphics().RenderFrame();
    for (int x = 125; x < 170; ++x)
      ASSERT_EQ(graphics().GetPixel(x, 169), graphics().GetPixel(x, 171)) << x;
    // The second pass dirties both strips, so they repaint while the tooltip shows.
    white->SetDirty(false);
    black->SetDirty(false);
  }
}

TEST_F(EventDispatchTest, NonFiniteAndOutsideEventsAreDropped)
{
  const float nan = std::nanf("");
  // NaN coordinates, a NaN wheel delta, and positions left of or past the surface all reach no
  // control, and nothing is left captured.
  graphics().OnMouseDown(nan, 150, IMouseMod(true));
  graphics().OnMouseDown(120, nan, IMouseMod(true));
  graphics().OnMouseWheel(120, 150, IMouseMod(), nan);
  graphics().OnMouseDown(-5, -5, IMouseMod(true));
  graphics().OnMouseUp(-5, -5, IMouseMod(true));
  graphics().OnMouseDown(5000, 150, IMouseMod(true));
  EXPECT_TRUE(mA->mEvents.empty());
  EXPECT_TRUE(mB->mEvents.empty());
  EXPECT_EQ(graphics().GetCapturedControl(), nullptr);
}

} // namespace
} // namespace kl::test

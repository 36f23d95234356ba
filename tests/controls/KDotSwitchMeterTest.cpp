/*
 * Checks a switch meter: once a click turns it on, a level in dB fills the widget from the left
 * through three coloured zones. The shown level falls at a fixed rate after the input drops. When
 * the switch is off the bar is dark grey, and when disabled only the frame is drawn. The fixture
 * puts a 100-pixel-wide control at x 20 to 120 on a white panel, and every probe reads its middle
 * row, y 30.
 */
#include "controls/KDotSwitchMeter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "KitControlHarness.h"

using namespace iplug::igraphics;

namespace
{
using namespace kl::test;

// Zone colours, given to the style as kX1, kX2 and kX3 for the low, middle and top zones.
const IColor kLow(255, 0, 255, 0);
const IColor kMid(255, 255, 255, 0);
const IColor kHigh(255, 255, 0, 0);

// A dot whose widget is its whole rectangle (no label, no value, no frame), 100 pixels wide:
// zone 1 spans 0..60, zone 2 60..80, zone 3 80..100.
class DotSwitchMeterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene.mGraphics.AttachPanelBackground(COLOR_WHITE);
    const IVStyle style = DEFAULT_STYLE.WithShowLabel(false)
                            .WithShowValue(false)
                            .WithDrawFrame(false)
                            .WithDrawShadows(false)
                            .WithColor(EVColor::kX1, kLow)
                            .WithColor(EVColor::kX2, kMid)
                            .WithColor(EVColor::kX3, kHigh);
    dot = scene.attach(
      new KDotSwitchMeter(IRECT(20, 10, 120, 50), [this](IControl*) { ++actionCalls; }, "1", style, "", ""));
  }

  // The point lies inside the widget, and the switch starts off, so the first click turns it on.
  // Tests call this before setting a level so that the zone colours are drawn instead of grey.
  void Click() { scene.click(70, 30); }

  void Frame() { scene.renderFrame(dot); }

  // Colour at a fraction of the widget's width, on its middle row, away from the frame.
  IColor At(double fraction) const { return scene.mGraphics.GetPixel(static_cast<int>(20 + fraction * 100), 30); }

  KitScene scene{140, 60};
  KDotSwitchMeter* dot = nullptr;
  int actionCalls = 0;
};

TEST_F(DotSwitchMeterTest, ZonesFillFromTheLevel)
{
  struct Case
  {
    double dB;
    double filledTo; // fraction of the widget's width
  };
  Click();
  // From these cases, zone 1 covers -60 to -12 dB, zone 2 covers -12 to -6 dB and zone 3 covers -6
  // to 0 dB. For example, -9 dB is halfway through zone 2, so 0.6 + 0.5 x 0.2 = 0.7.
  for (const Case c : {Case{-36.0, 0.3}, Case{-9.0, 0.7}, Case{-3.0, 0.9}, Case{0.0, 1.0}})
  {
    SCOPED_TRACE(c.dB);
    dot->SetLevel(c.dB);
    Frame();
    EXPECT_EQ(At(0.05), kLow);
    // Each probe sits 3 pixels inside a zone boundary, so it lands within the zone and not on its
    // edge.
    EXPECT_EQ(At(std::min(c.filledTo, 0.6) - 0.03), kLow);
    if (c.filledTo > 0.6)
    {
      EXPECT_EQ(At(std::min(c.filledTo, 0.8) - 0.03), kMid);
    }
    if (c.filledTo > 0.8)
    {
      EXPECT_EQ(At(c.filledTo - 0.03), kHigh);
    }
    if (c.filledTo < 1.0)
    {
      EXPECT_EQ(At(c.filledTo + 0.03), COLOR_WHITE);
    }
  }
}

TEST_F(DotSwitchMeterTest, ShownLevelFallsSixtyDecibelsPerSecond)
{
  Click();
  dot->SetLevel(0.0);
  Frame();
  // The input drops to silence, but the shown level falls one dB per rendered frame: after 30
  // frames it reads -30 dB.
  dot->SetLevel(-HUGE_VAL);
  for (int frame = 0; frame < 30; ++frame)
    Frame();
  // -30 dB: zone 1 filled to 30/48 of its 60 %.
  EXPECT_EQ(At(0.6 * 30 / 48 - 0.03), kLow);
  EXPECT_EQ(At(0.6 * 30 / 48 + 0.03), COLOR_WHITE);
  // 31 more frames take the shown level below -60 dB, the bottom of zone 1, so nothing is filled.
  for (int frame = 0; frame < 31; ++frame)
    Frame();
  EXPECT_EQ(At(0.05), COLOR_WHITE) << "empty below -60 dB";
}

TEST_F(DotSwitchMeterTest, OffShowsTheBarInDarkGreyAndDisabledOnlyAFrame)
{
  // No click is made here, so the switch stays off and a full level still draws grey.
  dot->SetLevel(0.0);
  Frame();
  EXPECT_EQ(At(0.5), COLOR_DARK_GRAY);
  dot->SetDisabled(true);
  Frame();
  EXPECT_EQ(At(0.5), COLOR_WHITE);
  // Row 10 is the widget's top edge, where the frame is drawn.
  EXPECT_NE(scene.pixel(70, 10), COLOR_WHITE) << "the frame remains";
}

TEST_F(DotSwitchMeterTest, EachClickTogglesAndRunsTheActionOnce)
{
  Click();
  EXPECT_EQ(dot->GetValue(), 1.0);
  EXPECT_EQ(actionCalls, 1);
  Click();
  EXPECT_EQ(dot->GetValue(), 0.0);
  EXPECT_EQ(actionCalls, 2);
}

TEST_F(DotSwitchMeterTest, ASilentPeakDrawsNoLineInsideTheWidget)
{
  Click();
  Frame();
  // With no level ever set, every probe across the widget stays the panel colour.
  for (double fraction = 0.02; fraction < 1.0; fraction += 0.05)
    EXPECT_EQ(At(fraction), COLOR_WHITE) << fraction;
}

} // namespace

/*
 * Checks the bar meter and the needle meter by drawing each into an off-screen KitScene and
 * probing single pixels for known colours. The bar fixture gives the bar, the over-zero part and
 * the empty lane distinct colours. The needle fixture predicts where the needle crosses a row for
 * a given level. Ballistics are counted in frames: renderFrame marks only the meter dirty before
 * each frame, so each call is one step of the meter's motion.
 */
#include "controls/KVUMeter.h"
#include "controls/KVUMeterVintage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "KitControlHarness.h"
#include "platform/igraphics/IPanelControl.h"

using namespace iplug::igraphics;

namespace
{
using namespace kl::test;

// Three colours unlike each other and unlike the white window, so an equality test on one pixel
// tells which part of the meter lies there.
const IColor kBar(255, 200, 0, 0);
const IColor kOver(255, 0, 0, 200);
const IColor kLaneBackground(255, 250, 250, 250);

// A 300 x 100 meter at (10, 10) on a white window: its 0 mark lies 200 pixels from the left.
class VuMeterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene.mGraphics.AttachPanelBackground(COLOR_WHITE);
    const IVStyle style = DEFAULT_STYLE.WithColor(EVColor::kBG, kLaneBackground);
    meter = scene.attach(new KVUMeter(IRECT(10, 10, 310, 110), style));
    meter->SetBarColors(kBar, kOver);
  }

  // Colour in the middle of the upper lane, x pixels right of the meter's left edge.
  IColor UpperLaneAt(float x) const { return scene.pixel(10 + x, 25); }

  void Show(double level)
  {
    meter->setSignalVal(level, 0);
    scene.mGraphics.RenderFrame();
  }

  KitScene scene{320, 140};
  KVUMeter* meter = nullptr;
};

TEST_F(VuMeterTest, BarLengthFollowsTheScaleWithTheOverColourBeyondTheZeroMark)
{
  struct Case
  {
    double level;
    float barEnd;
  };
  // 1.0 ends on the 0 mark, 1.5 (+3.52 dB) 297 pixels in, 2.0 fills the lane.
  for (const Case c : {Case{1.0, 200.f}, Case{1.5, 297.f}, Case{2.0, 300.f}})
  {
    SCOPED_TRACE(c.level);
    Show(c.level);
    EXPECT_EQ(UpperLaneAt(100.f), kBar);
    EXPECT_EQ(UpperLaneAt(198.5f), kBar);
    // For 1.5 and 2.0, the first probe clear of the 0 mark at 200, x = 202.5, must show the over
    // colour.
    if (c.barEnd > 201.f)
    {
      EXPECT_EQ(UpperLaneAt(202.5f), kOver);
    }
    if (c.barEnd < 300.f)
    {
      // 4.5 pixels past the expected end must hold neither bar colour, so the bar stops where the
      // scale puts it; at 2.0 the bar fills the lane and nothing lies beyond.
      EXPECT_NE(UpperLaneAt(c.barEnd + 4.5f), c.level > 1.0 ? kOver : kBar) << "bar runs past " << c.barEnd;
    }
  }
}

TEST_F(VuMeterTest, HeldPeakMarkStaysTwoSecondsThenFollowsTheBar)
{
  Show(1.0);
  meter->setSignalVal(0.5, 0); // -6 dB: about 92 pixels
  for (int frame = 0; frame < 30; ++frame)
    scene.mGraphics.RenderFrame();
  // The bar has fallen to about 92 pixels, yet the held peak still draws just right of the 0 mark,
  // while x = 150 between them shows the lane.
  EXPECT_EQ(UpperLaneAt(201.5f), kBar) << "peak mark at the 0 mark";
  EXPECT_EQ(UpperLaneAt(150.f), kLaneBackground);

  // Two seconds of frames at the scene's rate, each with the meter marked dirty, let the hold time
  // run out.
  for (int frame = 0; frame < 2 * scene.mGraphics.FPS(); ++frame)
    scene.renderFrame(meter);
  EXPECT_EQ(UpperLaneAt(201.5f), kLaneBackground) << "peak cleared after two seconds";
}

TEST_F(VuMeterTest, SilenceAndNotANumberDrawNoBar)
{
  for (const double level : {0.0, std::nan("")})
  {
    Show(level);
    EXPECT_EQ(UpperLaneAt(5.5f), kLaneBackground);
    EXPECT_EQ(UpperLaneAt(100.f), kLaneBackground);
  }
}

TEST_F(VuMeterTest, OverloadFlashCoversTheMeterForOneSecondOfFrames)
{
  meter->TriggerOverload();
  for (int frame = 0; frame < scene.mGraphics.FPS(); ++frame)
  {
    scene.renderFrame(meter);
    // The red channel must exceed green by more than 50 whatever the flash's exact shade; ASSERT
    // stops at the first frame that fails.
    ASSERT_GT(UpperLaneAt(150.f).R, UpperLaneAt(150.f).G + 50) << "frame " << frame;
  }
  scene.renderFrame(meter);
  EXPECT_EQ(UpperLaneAt(150.f), kLaneBackground);
}

// A 300 x 100 needle meter: pivot 30 pixels below its bottom edge, needle 120 pixels long.
class VuNeedleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene.mGraphics.AttachPanelBackground(COLOR_WHITE);
    meter = scene.attach(new KVUMeterVintage(IRECT(10, 10, 310, 110), DEFAULT_STYLE));
  }

  // Where the needle crosses the row y when it shows the linear level.
  static float NeedleXAtRow(double level, float y)
  {
    // At level 1.0 the log is 0, so the tip lies at 10 + 200 = 210, on the 0 mark.
    const double tipX = 10 + 200 * std::exp(8.685889638065037 * std::log(level) * 0.1124356105488625);
    const double pivotX = 160, pivotY = 140, radius = 120;
    // The tip lies on the circle of radius 120 about the pivot: for tipX = 210, tipY = 140 −
    // √(14400 − 2500) ≈ 30.9.
    const double tipY = pivotY - std::sqrt(radius * radius - (tipX - pivotX) * (tipX - pivotX));
    // The straight line from pivot to tip, cut at row y: for level 1.0 at row 100, x ≈ 160 + 50 ×
    // 40 / 109.1 ≈ 178.3.
    return static_cast<float>(pivotX + (tipX - pivotX) * (pivotY - y) / (pivotY - tipY));
  }

  bool DarkAt(float x, float y) const { return scene.pixel(x, y).R < 128; }

  // Row 140, where the pivot sits, is just past the window's last row.
  KitScene scene{320, 140};
  KVUMeterVintage* meter = nullptr;
};

TEST_F(VuNeedleTest, NeedleReachesOneMinusOneOverEAfterOneTimeConstantOfFrames)
{
  meter->setSignalVal(1.0);
  // At the scene's 60 frames per second this is 12 frames, 0.2 s of motion.
  const int timeConstantFrames = scene.mGraphics.FPS() / 5;
  for (int frame = 0; frame < timeConstantFrames; ++frame)
    scene.renderFrame(meter);
  const float row = 100.f;
  const float expected = NeedleXAtRow(1.0 - std::exp(-1.0), row);
  EXPECT_TRUE(DarkAt(expected, row + 0.5f)) << "needle expected near x = " << expected;
  // The crossings for 0.5 and 0.8 bracket 1 − 1/e ≈ 0.632 and must both be clear of the needle.
  EXPECT_FALSE(DarkAt(NeedleXAtRow(0.5, row), row + 0.5f));
  EXPECT_FALSE(DarkAt(NeedleXAtRow(0.8, row), row + 0.5f));
}

TEST(VuNeedleWide, AMeterWiderThanTheNeedleReachStillLetsTheNextControlDraw)
{
  KitScene scene(600, 140);
  scene.mGraphics.AttachPanelBackground(COLOR_WHITE);
  auto* wide = scene.attach(new KVUMeterVintage(IRECT(0, 0, 500, 100), DEFAULT_STYLE));
  scene.attach(new IPanelControl(IRECT(550, 120, 560, 130), COLOR_RED));
  // Thirty frames mark only the wide meter dirty; the red panel outside its bounds must still show
  // afterwards.
  wide->setSignalVal(2.0);
  for (int frame = 0; frame < 30; ++frame)
    scene.renderFrame(wide);
  EXPECT_EQ(scene.pixel(555, 125), COLOR_RED);
  EXPECT_EQ(scene.pixel(250, 50), COLOR_WHITE) << "the needle lies below the meter, out of sight";
}

} // namespace

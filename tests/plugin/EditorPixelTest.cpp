#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "EditorHarness.h"
#include "support/ColorProbes.h"

namespace
{
using namespace kl::test;

// The default state at 1080 by 600, after the first tick.
class EditorPixels : public testing::Test
{
protected:
  EditorPixels() { editor.tick(); }

  IColor Pixel(float x, float y) { return editor.ui().GetPixel(static_cast<int>(x), static_cast<int>(y)); }

  EditorHarness editor;
};

TEST_F(EditorPixels, FooterCells)
{
  EXPECT_EQ(editor.ui().Width(), 1080);
  EXPECT_EQ(editor.ui().Height(), 600);
  // The empty third cell and the margin show the dark panel.
  EXPECT_TRUE(colorNear(Pixel(677.f, 562.f), IColor(255, 32, 32, 32), 2));
  EXPECT_TRUE(colorNear(Pixel(4.f, 596.f), IColor(255, 32, 32, 32), 2));
  // SYNC. is on by default: amber at half opacity over the panel; BYPASS is off: the panel.
  EXPECT_TRUE(colorNear(Pixel(508.f, 551.f), IColor(255, 143, 118, 49), 12));
  EXPECT_TRUE(colorNear(Pixel(389.f, 551.f), IColor(255, 32, 32, 32), 4));
  // LOAD, SAVE and HELP are dark grey buttons.
  for (const float left : {736.444f, 854.667f, 972.889f})
    EXPECT_TRUE(colorNear(Pixel(left + 5.f, 550.f), IColor(255, 70, 70, 70), 12)) << left;
}

TEST_F(EditorPixels, TabsShowTheSelectedModuleInAmber)
{
  // Four tabs of 162.2 pixels from x = 375.2; the equalizer's (first) is selected.
  EXPECT_TRUE(colorNear(Pixel(390.f, 14.f), IColor(255, 255, 205, 67), 12));
  for (int position = 1; position < 4; ++position)
    EXPECT_TRUE(colorNear(Pixel(375.2f + 162.2f * static_cast<float>(position) + 15.f, 14.f),
                          IColor(255, 127, 127, 127), 12))
      << position;
  // Below the strip, between the tabs and the page, the panel shows.
  EXPECT_TRUE(colorNear(Pixel(700.f, 46.f), IColor(255, 32, 32, 32), 2));

  // A click selects the limiter's tab, which shows amber while the pointer still rests on it.
  editor.ui().OnMouseOver(375.2f + 162.2f * 3.5f, 26.f, IMouseMod());
  editor.click(375.2f + 162.2f * 3.5f, 26.f);
  editor.frame();
  EXPECT_TRUE(colorNear(Pixel(375.2f + 162.2f * 3.f + 15.f, 14.f), IColor(255, 255, 205, 67), 12));
  EXPECT_TRUE(colorNear(Pixel(390.f, 14.f), IColor(255, 127, 127, 127), 12));
}

TEST_F(EditorPixels, LoudnessReadOutFramesAndBoxes)
{
  // Frame colours of the four input read-outs, on their left edges.
  EXPECT_TRUE(colorNear(Pixel(47.f, 100.f), IColor(255, 255, 205, 67), 40));
  EXPECT_TRUE(colorNear(Pixel(181.f, 100.f), IColor(255, 205, 255, 67), 40));
  EXPECT_TRUE(colorNear(Pixel(47.f, 190.f), IColor(255, 255, 67, 205), 40));
  EXPECT_TRUE(colorNear(Pixel(181.f, 190.f), IColor(255, 67, 255, 255), 40));
  // RESET's amber frame: the button from the row's 8 + 48 pixel inset, its shape 0.9 of that.
  EXPECT_TRUE(colorNear(Pixel(74.f, 500.f), IColor(255, 255, 205, 67), 40));
  EXPECT_TRUE(colorNear(Pixel(68.f, 500.f), IColor(255, 32, 32, 32), 2));
  EXPECT_TRUE(colorNear(Pixel(80.f, 500.f), IColor(255, 32, 32, 32), 2));
}

TEST_F(EditorPixels, FaderHandlesFollowTheGains)
{
  auto handleY = [this](float x) {
    for (int y = 44; y < 532; ++y)
      if (colorNear(Pixel(x, static_cast<float>(y)), IColor(255, 255, 205, 67), 30))
        return y;
    return -1;
  };
  const int input = handleY(351.2f);
  const int output = handleY(1048.f);
  ASSERT_GT(input, 44);
  EXPECT_EQ(input, output) << "both gains at their default";

  editor.set(kParamInputGain, editor->GetParam(kParamInputGain)->GetMax());
  editor.set(kParamOutputGain, editor->GetParam(kParamOutputGain)->GetMin());
  editor.tick();
  EXPECT_LT(handleY(351.2f), input);
  EXPECT_GT(handleY(1048.f), output);
}

TEST_F(EditorPixels, EachTabShowsItsPageInThePageRectangle)
{
  // Pressed toggles (amber at half opacity) that only one page has: the clipper's soft clip at
  // the bottom centre, the compressor's RMS in column 6 of its strip; the equalizer page shows
  // its analyzer there instead.
  const IRECT softClip(659.6f, 480.f, 739.6f, 528.f);
  const IRECT rms(859.85f, 454.f, 939.85f, 502.f);
  // Near the bottom-left corner: the RMS toggle's label takes the top of its rectangle.
  auto pressed = [this](const IRECT& r) {
    return colorNear(Pixel(r.L + 8.f, r.B - 6.f), IColor(255, 143, 118, 49), 12);
  };
  ASSERT_EQ(editor.value(kParamSoftClip), 1.0);
  ASSERT_EQ(editor.value(kParamCompRms), 1.0);

  EXPECT_FALSE(pressed(softClip));
  EXPECT_FALSE(pressed(rms));
  editor.click(375.2f + 162.2f * 2.5f, 26.f);
  editor.frame();
  EXPECT_TRUE(pressed(softClip));
  EXPECT_FALSE(pressed(rms));
  editor.click(375.2f + 162.2f * 1.5f, 26.f);
  editor.frame();
  EXPECT_FALSE(pressed(softClip));
  EXPECT_TRUE(pressed(rms));
  // Outside the page, beside the faders, only the panel.
  EXPECT_TRUE(colorNear(Pixel(377.f, 300.f), IColor(255, 32, 32, 32), 2));
}

// A point of a page's input arc meter (the left half of the meter area, which spans the page
// from x = 379.2 to 1020 and from y = 80 to bottom): fraction f of its sweep from the 0 dB end,
// at radius share of its radius.
struct ArcPoint
{
  float x;
  float y;
};

ArcPoint InputMeterPoint(double bottom, double fraction, double share)
{
  const double l = 379.2;
  const double t = 80.0;
  const double r = 699.6;
  const double w = r - l;
  const double a = std::atan(w / ((bottom - t) / 2.0)) * 180.0 / std::numbers::pi;
  const double angle = (-a - fraction * (180.0 - 2.0 * a)) * std::numbers::pi / 180.0;
  const double radius = share * w;
  return {static_cast<float>(r + radius * std::sin(angle)),
          static_cast<float>((t + bottom) / 2.0 - radius * std::cos(angle))};
}

// Each module page's input meter shows the -12 dBFS tone that reaches its module unchanged (the
// compressor's threshold and the clipper's and limiter's ceilings are above it by default).
TEST_F(EditorPixels, InputMetersLightUpToMinus12dB)
{
  struct Page
  {
    const char* name;
    int tab;
    double meterBottom;
  };
  const Page pages[] = {{"compressor", 1, 428.0}, {"clipper", 2, 480.0}, {"limiter", 3, 480.0}};
  for (const Page& page : pages)
  {
    SCOPED_TRACE(page.name);
    editor.click(375.2f + 162.2f * (static_cast<float>(page.tab) + 0.5f), 26.f);
    editor.play(1000.0, -12.0, 1.0);
    // The drawn level starts at 0 dB and falls to the reading within two seconds of frames.
    for (int i = 0; i < 120; ++i)
      editor.tick();

    // -15 dB (fraction 0.25) is lit green; -9 dB (fraction 0.15) is covered.
    const ArcPoint lit = InputMeterPoint(page.meterBottom, 0.25, 0.6);
    const ArcPoint covered = InputMeterPoint(page.meterBottom, 0.15, 0.6);
    const IColor litColor = Pixel(lit.x, lit.y);
    const IColor coveredColor = Pixel(covered.x, covered.y);
    EXPECT_GT(litColor.G, litColor.R + 80);
    EXPECT_GT(litColor.G, 120);
    EXPECT_LT(std::max({coveredColor.R, coveredColor.G, coveredColor.B}), 60);

    // The level falls with the signal: after two seconds of silent frames the whole arc is covered.
    editor.play(1000.0, -120.0, 0.5);
    for (int i = 0; i < 120; ++i)
      editor.tick();
    const IColor silent = Pixel(lit.x, lit.y);
    EXPECT_LT(std::max({silent.R, silent.G, silent.B}), 60);
  }
}
} // namespace

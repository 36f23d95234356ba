#include "controls/KVMeterRadial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "KitControlHarness.h"

using namespace iplug::igraphics;
using namespace kl::test;
using namespace kl::test::meterColours;

namespace
{
const IColor kMarks(255, 0, 0, 255);
const IColor kLabels(255, 255, 0, 255);
const IVStyle kMeterStyle = zonedMeterStyle(kMarks).WithLabelText(IText(12.f, kLabels));

// W = 60, H = 120: the arc's half-angle is atan(60 / 60) = 45 degrees, so the arc runs over
// 90 degrees, centred on the edge's midpoint (y = 160) with radius 60.
const IRECT kRect(100.f, 100.f, 160.f, 220.f);
constexpr float kCentreY = 160.f;
// Inside 0.3 of the radius the shading is transparent, so probes there see the plain colours.
constexpr float kProbeRadius = 15.f;

struct RadialScene
{
  RadialScene(bool flipped, float min = -60.f, bool reverse = false, bool showScale = false)
  : flipped(flipped)
  , reverse(reverse)
  {
    meter = scene.attach(new KVMeterRadial(kRect, kMeterStyle, min, 0.f, showScale));
    meter->SetHFlipped(flipped);
    meter->SetReverse(reverse);
  }

  // Settles at the range's far end, then rises to the level in one frame.
  void ShowLevel(double level)
  {
    meter->SetValue(reverse ? 0.0 : -200.0);
    scene.drawFrames(400);
    meter->SetValue(level);
    scene.drawFrames(1);
  }

  // The pixel at the given fraction of the sweep, counted from the top end.
  IColor AtFraction(double fraction, float radius = kProbeRadius) const
  {
    const float sweep = 90.f;
    const float angle = flipped ? 45.f + static_cast<float>(fraction) * sweep : -45.f - static_cast<float>(fraction) * sweep;
    const float rad = angle * std::numbers::pi_v<float> / 180.f;
    const float cx = flipped ? kRect.L : kRect.R;
    return scene.pixel(cx + radius * std::sin(rad), kCentreY - radius * std::cos(rad));
  }

  bool flipped;
  bool reverse;
  KitScene scene;
  KVMeterRadial* meter = nullptr;
};
} // namespace

// A normal meter lights from the bottom end up to the level; a reversed one hangs from the top.
TEST(RadialMeter, LitPartFollowsTheLevel)
{
  struct Case
  {
    float min;
    bool reverse;
    double level;
    double litFraction;
    IColor lit;
    double coveredFraction;
  };
  const Case cases[] = {
    {-60.f, false, -30.0, 0.75, kLow, 0.3},
    {-60.f, false, -9.0, 0.17, kMid, 0.05},
    {-12.f, true, -6.0, 0.25, kTop, 0.75},
    {-12.f, true, -9.0, 0.6, kMid, 0.9},
  };
  for (bool flipped : {false, true})
    for (const Case& c : cases)
    {
      SCOPED_TRACE(testing::Message() << c.level << (c.reverse ? " reversed" : "") << (flipped ? " flipped" : ""));
      RadialScene m(flipped, c.min, c.reverse);
      m.ShowLevel(c.level);
      EXPECT_LE(colorDistance(m.AtFraction(c.litFraction), c.lit), 1);
      EXPECT_GT(colorDistance(m.AtFraction(c.coveredFraction), c.lit), 150);
      EXPECT_LT(m.AtFraction(c.coveredFraction).R + m.AtFraction(c.coveredFraction).G, 80);
    }
}

// Normal: the centre on the right edge and the arc to its left; flipped: the mirror image.
TEST(RadialMeter, FlippedMeterIsTheMirrorImage)
{
  RadialScene normal(false);
  RadialScene flipped(true);
  normal.ShowLevel(-20.0);
  flipped.ShowLevel(-20.0);

  // Anti-aliased edges differ by a few levels between the two orientations; wrong geometry by far more.
  const int left = static_cast<int>(kRect.L);
  const int right = static_cast<int>(kRect.R);
  int differing = 0;
  for (int y = static_cast<int>(kRect.T); y < static_cast<int>(kRect.B); ++y)
    for (int x = left; x < right; ++x)
      differing += colorDistance(normal.scene.pixel(x, y), flipped.scene.pixel(left + right - 1 - x, y)) > 24;
  EXPECT_EQ(differing, 0);

  // Straight left of the right edge's midpoint lies on the normal arc; straight right of the left
  // edge's midpoint does not.
  EXPECT_LE(colorDistance(normal.scene.pixel(kRect.R - 10.f, kCentreY), kLow), 1);
  EXPECT_LE(colorDistance(flipped.scene.pixel(kRect.L + 10.f, kCentreY), kLow), 1);
  EXPECT_EQ(colorDistance(normal.scene.pixel(kRect.L + 10.f, kRect.T + 5.f), kBack), 0);
}

// -60..0: X1 from -12 dB covers the first fifth from the top end, X2 the first tenth.
// -12..0: X1 covers the whole arc and X2 its upper half.
TEST(RadialMeter, ColourZones)
{
  struct Case
  {
    float min;
    double fraction;
    IColor colour;
  };
  const Case cases[] = {{-60.f, 0.05, kTop}, {-60.f, 0.15, kMid}, {-60.f, 0.3, kLow},
                        {-12.f, 0.4, kTop},  {-12.f, 0.6, kMid},  {-12.f, 0.95, kMid}};
  for (const Case& c : cases)
  {
    RadialScene m(false, c.min);
    m.ShowLevel(0.0);
    EXPECT_LE(colorDistance(m.AtFraction(c.fraction), c.colour), 1) << c.min << " " << c.fraction;
  }
}

// Pixels of the labels' colour in the area.
int LabelPixels(const RadialScene& m, const IRECT& area)
{
  int count = 0;
  for (int y = static_cast<int>(area.T); y < static_cast<int>(area.B); ++y)
    for (int x = static_cast<int>(area.L); x < static_cast<int>(area.R); ++x)
      count += colorDistance(m.scene.pixel(x, y), kLabels) < 40;
  return count;
}

// The scale's labels stand in the 40-pixel column at the arc's outer edge.
TEST(RadialMeter, ScaleLabelsSitAtTheOuterEdge)
{
  auto labelsBetween = [](const RadialScene& m, float x0, float x1) {
    return LabelPixels(m, IRECT(x0, kRect.T, x1, kRect.B));
  };
  for (bool flipped : {false, true})
  {
    RadialScene m(flipped, -60.f, false, true);
    m.meter->SetScaleMarks({-10.0, -30.0, -50.0});
    m.ShowLevel(-60.0);
    const int inColumn = flipped ? labelsBetween(m, kRect.R - 40.f, kRect.R) : labelsBetween(m, kRect.L, kRect.L + 40.f);
    const int outside = flipped ? labelsBetween(m, kRect.L, kRect.R - 40.f) : labelsBetween(m, kRect.L + 40.f, kRect.R);
    // Stems at their exact places spread over two pixel columns: few pixels take the full colour.
    EXPECT_GT(inColumn, 10) << flipped;
    EXPECT_EQ(outside, 0) << flipped;
  }

  RadialScene hidden(false, -60.f, false, false);
  hidden.meter->SetScaleMarks({-10.0, -30.0, -50.0});
  hidden.ShowLevel(-60.0);
  EXPECT_EQ(labelsBetween(hidden, kRect.L, kRect.R), 0);
}

// The labels of the marks at the range's two ends stay inside the meter's rectangle, clear of
// what a page puts above or below it.
TEST(RadialMeter, EndMarksKeepTheirLabelsInsideTheRectangle)
{
  const float labelSize = kMeterStyle.labelText.mSize;
  for (bool flipped : {false, true})
  {
    SCOPED_TRACE(flipped);
    RadialScene m(flipped, -60.f, false, true);
    m.meter->SetScaleMarks({0.0, -60.0});
    m.ShowLevel(-60.0);
    EXPECT_EQ(LabelPixels(m, IRECT(kRect.L, kRect.T - 2.f * labelSize, kRect.R, kRect.T)), 0);
    EXPECT_EQ(LabelPixels(m, IRECT(kRect.L, kRect.B, kRect.R, kRect.B + 2.f * labelSize)), 0);
    EXPECT_GT(LabelPixels(m, IRECT(kRect.L, kRect.T, kRect.R, kRect.T + labelSize)), 0);
    EXPECT_GT(LabelPixels(m, IRECT(kRect.L, kRect.B - labelSize, kRect.R, kRect.B)), 5);
  }
}

// A disabled normal meter shows nothing lit, a disabled reversed one its whole arc.
TEST(RadialMeter, DisabledMeters)
{
  RadialScene normal(false);
  RadialScene reversed(false, -12.f, true);
  normal.ShowLevel(-10.0);
  reversed.ShowLevel(-10.0);
  normal.meter->SetDisabled(true);
  reversed.meter->SetDisabled(true);
  normal.scene.drawFrames(1);
  reversed.scene.drawFrames(1);

  for (double fraction : {0.1, 0.5, 0.9})
  {
    const IColor dark = normal.AtFraction(fraction);
    const IColor lit = reversed.AtFraction(fraction);
    EXPECT_GT(lit.R + lit.G, dark.R + dark.G + 100) << fraction;
  }
}

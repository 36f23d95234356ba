#include "controls/KVMeter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "KitControlHarness.h"

using namespace iplug::igraphics;
using namespace kl::test;
using namespace kl::test::meterColours;

namespace
{
// At 60 frames per second.
constexpr double kRelease = 0.9459594689067654;
constexpr double kAttack = 1.4945338524781451e-05;

const IColor kMarks(255, 255, 255, 255);
const IVStyle kMeterStyle = zonedMeterStyle(kMarks);
const IRECT kBar(10.f, 10.f, 40.f, 130.f);

// The meter drawn once more per frame.
struct MeterScene
{
  explicit MeterScene(float min = -60.f, float max = 0.f, bool reverse = false)
  {
    meter = scene.attach(new KVMeter(kBar, kMeterStyle, min, max, false, false));
    meter->SetReverse(reverse);
  }
  void Frames(int n) { scene.drawFrames(n); }

  KitScene scene;
  KVMeter* meter = nullptr;
};
} // namespace

TEST(Meter, SetValueClampsToTheRangeAndNeverAboveZero)
{
  struct Case
  {
    float min;
    float max;
    double in;
    double stored;
  };
  const Case cases[] = {{-60.f, 0.f, 3.0, 0.0}, {-60.f, 0.f, -80.0, -60.0}, {-60.f, 0.f, -12.5, -12.5},
                        {-60.f, 6.f, 4.0, 0.0}, {-12.f, 0.f, -20.0, -12.0}};
  for (const Case& c : cases)
  {
    MeterScene m(c.min, c.max);
    m.meter->SetValue(-200.0);
    m.Frames(400);
    m.meter->SetValue(c.in);
    m.Frames(1);
    EXPECT_NEAR(m.meter->GetShownValue(), c.stored, 1e-3) << c.in;
  }
}

// A level that is not a number reads as silence, the way the meter's rest value does (the
// bottom for a level, 0 dB for a reduction), and the next level shows as after silence.
TEST(Meter, NonFiniteLevelsReadAsSilence)
{
  const double nonFinite[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
  for (const bool reverse : {false, true})
    for (const double level : nonFinite)
    {
      SCOPED_TRACE(testing::Message() << level << (reverse ? " reversed" : ""));
      MeterScene pushed(reverse ? -12.f : -60.f, 0.f, reverse);
      MeterScene silent(reverse ? -12.f : -60.f, 0.f, reverse);
      for (MeterScene* m : {&pushed, &silent})
      {
        m->meter->SetValue(-6.0);
        m->Frames(3);
      }
      pushed.meter->SetValue(level);
      silent.meter->SetValue(reverse ? 0.0 : -60.0);
      for (const int frames : {1, 10})
      {
        pushed.Frames(frames);
        silent.Frames(frames);
        EXPECT_EQ(pushed.meter->GetShownValue(), silent.meter->GetShownValue()) << frames;
        EXPECT_EQ(pushed.meter->GetPeak(), silent.meter->GetPeak()) << frames;
      }
      // A rise on a level meter, a deeper reduction on a reversed one.
      const double next = reverse ? -9.0 : -3.0;
      pushed.meter->SetValue(next);
      pushed.Frames(1);
      EXPECT_NEAR(pushed.meter->GetShownValue(), next, 1e-3);
    }
}

// Rising: at once. Falling: shown = v + (s0 - v) * release^N after N drawings.
TEST(Meter, BallisticsAfterNDrawings)
{
  MeterScene m;
  m.meter->SetValue(0.0);
  m.Frames(1);
  EXPECT_NEAR(m.meter->GetShownValue(), 0.0, 1e-12);

  m.meter->SetValue(-20.0);
  for (int n : {1, 4, 30})
  {
    MeterScene fresh;
    fresh.meter->SetValue(0.0);
    fresh.Frames(1);
    fresh.meter->SetValue(-20.0);
    fresh.Frames(n);
    EXPECT_NEAR(fresh.meter->GetShownValue(), -20.0 + 20.0 * std::pow(kRelease, n), 1e-9) << n;
  }

  m.Frames(10);
  const double before = m.meter->GetShownValue();
  m.meter->SetValue(-3.0);
  m.Frames(1);
  EXPECT_NEAR(m.meter->GetShownValue(), -3.0 + (before + 3.0) * kAttack, 1e-9);
}

// A reversed (gain-reduction) meter swaps the two: a deeper reduction shows at once, the return
// to 0 dB is slow.
TEST(Meter, ReversedBallistics)
{
  MeterScene m(-12.f, 0.f, true);
  m.meter->SetValue(0.0);
  m.Frames(1);
  m.meter->SetValue(-6.0);
  m.Frames(1);
  EXPECT_NEAR(m.meter->GetShownValue(), -6.0 * (1.0 - kAttack), 1e-9);

  const double start = m.meter->GetShownValue();
  m.meter->SetValue(0.0);
  m.Frames(5);
  EXPECT_NEAR(m.meter->GetShownValue(), start * std::pow(kRelease, 5), 1e-9);
}

// The peak stays 2 x 60 drawings after it was last raised, then drops to the minimum.
TEST(Meter, PeakHoldsForTwoSecondsOfFrames)
{
  MeterScene m;
  m.Frames(1); // the hold of the initial peak runs out
  m.meter->SetValue(-10.0);
  m.Frames(1);
  EXPECT_EQ(m.meter->GetPeak(), -10.0);

  for (int i = 0; i < 120; ++i)
  {
    m.meter->SetValue(-40.0);
    m.Frames(1);
  }
  EXPECT_EQ(m.meter->GetPeak(), -10.0);

  m.meter->SetValue(-40.0);
  m.Frames(1);
  EXPECT_EQ(m.meter->GetPeak(), -60.0);
  m.meter->SetValue(-40.0);
  EXPECT_EQ(m.meter->GetPeak(), -40.0);
}

TEST(Meter, ReversedPeakHoldsTheDeepestReduction)
{
  MeterScene m(-12.f, 0.f, true);
  m.Frames(1);
  m.meter->SetValue(-9.0);
  m.meter->SetValue(-3.0);
  EXPECT_EQ(m.meter->GetPeak(), -9.0);
  m.Frames(122);
  EXPECT_EQ(m.meter->GetPeak(), 0.0);
}

// The unlit part is covered from the top down to the level: rows above the level are dark,
// rows below show the zone colour.
TEST(Meter, BarFillHeightFollowsTheLevel)
{
  for (double level : {-30.0, -45.0, -9.0})
  {
    SCOPED_TRACE(level);
    MeterScene m;
    m.meter->SetValue(-60.0);
    m.Frames(400);
    m.meter->SetValue(level);
    m.Frames(1);

    const float edge = kBar.T + static_cast<float>(-level / 60.0) * kBar.H();
    const IColor zone = level < -12.0 ? kLow : (level < -6.0 ? kMid : kTop);
    const IColor above = m.scene.pixel(25.f, edge - 3.f);
    const IColor below = m.scene.pixel(25.f, edge + 2.f);
    EXPECT_LE(colorDistance(below, zone), 1);
    EXPECT_GT(colorDistance(above, zone), 200);
  }
}

TEST(Meter, ZonesSplitAtMinus12AndMinus6)
{
  MeterScene m;
  m.meter->SetValue(0.0);
  m.Frames(1);
  // -60..0 over 120 px: -6 dB at 12 px from the top, -12 dB at 24 px.
  EXPECT_LE(colorDistance(m.scene.pixel(25.f, kBar.T + 18.f), kMid), 1);
  EXPECT_LE(colorDistance(m.scene.pixel(25.f, kBar.T + 30.f), kLow), 1);
  EXPECT_LE(colorDistance(m.scene.pixel(25.f, kBar.T + 6.f), kTop), 1);
}

TEST(Meter, PeakColourFollowsTheZones)
{
  struct Case
  {
    double peak;
    IColor colour;
  };
  for (const Case& c : {Case{-12.0, kMid}, Case{-6.0, kTop}, Case{-12.1, kLow}})
  {
    MeterScene m;
    m.Frames(1);
    m.meter->SetValue(c.peak);
    m.Frames(1);
    const float y = std::trunc(kBar.T + static_cast<float>(-c.peak / 60.0) * kBar.H());
    EXPECT_LE(colorDistance(m.scene.pixel(25.f, y), c.colour), 1) << c.peak;
  }
}

TEST(Meter, HiddenOrDisabledMeterTakesValuesWithoutRedrawing)
{
  MeterScene m;
  m.Frames(1);
  m.meter->Hide(true);
  m.meter->ClearDirty();
  m.meter->SetValue(-5.0);
  EXPECT_FALSE(m.meter->IsDirty());
  EXPECT_EQ(m.meter->GetPeak(), -5.0);

  m.meter->Hide(false);
  m.meter->SetDisabled(true);
  m.meter->ClearDirty();
  m.meter->SetValue(-2.0);
  EXPECT_FALSE(m.meter->IsDirty());
  EXPECT_EQ(m.meter->GetPeak(), -2.0);
}

// A range narrower than 1 dB is drawn over 1 dB instead of dividing by zero: the whole bar lies
// above -6 dB.
TEST(Meter, RangeBelowOneDecibelStaysFinite)
{
  MeterScene m(-0.5f, 0.f);
  m.meter->SetValue(-0.25);
  m.Frames(3);
  EXPECT_TRUE(std::isfinite(m.meter->GetShownValue()));
  EXPECT_LE(colorDistance(m.scene.pixel(25.f, kBar.B - 5.f), kTop), 1);

  MeterScene inverted(0.f, -10.f);
  inverted.meter->SetValue(-3.0);
  inverted.Frames(3);
  EXPECT_TRUE(std::isfinite(inverted.meter->GetShownValue()));
}

// Marks lie at their dB position from the top; without the scale flag nothing is drawn there.
TEST(Meter, BarScaleMarks)
{
  const IVStyle style = kMeterStyle.WithLabelText(IText(8.f, kMarks));
  for (bool showScale : {true, false})
  {
    KitScene scene;
    auto* meter = scene.attach(new KVMeter(kBar, style, -60.f, 0.f, showScale, false));
    meter->SetScaleMarks({-30.0});
    meter->SetValue(0.0);
    scene.drawFrames(1);
    // -30 dB: y = 10 + 0.5 * 120 = 70; the 1-px line straddles rows 69 and 70.
    const IColor onMark = scene.pixel(12.f, 69.f);
    EXPECT_EQ(onMark.R > 80, showScale) << showScale;
    EXPECT_LE(colorDistance(scene.pixel(12.f, 75.f), kLow), 1);
  }
}

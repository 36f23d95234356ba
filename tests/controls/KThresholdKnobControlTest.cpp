#include "controls/KThresholdKnobControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "KitControlHarness.h"

using namespace iplug::igraphics;
using iplug::IParam;

namespace
{
using namespace kl::test;

constexpr double kRelease = 0.9459594689067654;
constexpr double kAttack = 1.4945338524781451e-05;
const IColor kRing(255, 255, 0, 0);
const IColor kBack(255, 0, 0, 0);
constexpr float kRingWidth = 6.f;
const IVStyle kKnobStyle = DEFAULT_STYLE.WithShowLabel(false)
                             .WithShowValue(false)
                             .WithDrawShadows(false)
                             .WithColor(EVColor::kBG, kBack)
                             .WithColor(EVColor::kX1, kRing)
                             .WithValueArcWidth(kRingWidth)
                             .WithTrackArcWidth(0.f);

// Remembers where the knob put its ring, so probes can sit on it.
class ProbedKnob : public KThresholdKnobControl
{
public:
  using KThresholdKnobControl::KThresholdKnobControl;

  void DrawIndicatorTrack(IGraphics& g, float angle, float cx, float cy, float radius) override
  {
    mCx = cx;
    mCy = cy;
    mRadius = radius;
    KThresholdKnobControl::DrawIndicatorTrack(g, angle, cx, cy, radius);
  }

  // The pixel on the ring's inner half (the outer half may leave the control) at a knob angle
  // (degrees, 0 = straight up).
  IColor RingAt(const KitScene& scene, float degrees) const
  {
    const float rad = degrees * std::numbers::pi_v<float> / 180.f;
    const float r = mRadius - kRingWidth / 4.f;
    return scene.pixel(mCx + r * std::sin(rad), mCy - r * std::cos(rad));
  }

  float mCx = 0.f;
  float mCy = 0.f;
  float mRadius = 0.f;
};

struct KnobScene
{
  explicit KnobScene(int flags = 0, double step = 0.1, int paramIdx = 0, const IVStyle& style = kKnobStyle)
  {
    scene.mDelegate.addParam(0).InitDouble("Threshold", -20.0, -60.0, 0.0, step, "dB", flags);
    knob = scene.attach(new ProbedKnob(IRECT(20.f, 20.f, 120.f, 120.f), paramIdx, "Threshold", style, true, false,
                                       EDirection::Vertical, 4.0));
  }

  KitScene scene;
  ProbedKnob* knob = nullptr;
};
} // namespace

// The level on the knob's own -60..0 dB scale, as -1 (start angle) to 1 (end angle).
TEST(ThresholdKnob, MeterTargetOnTheParameterScale)
{
  struct Case
  {
    int flags;
    double level;
    double target;
  };
  const Case cases[] = {
    {0, -30.0, 0.0},
    {0, -60.0, -1.0},
    {0, -80.0, -1.0},
    {0, 0.0, 1.0},
    {0, 5.0, 1.0},
    {0, -45.0, -0.5},
    {0, -29.96, 0.04 / 30.0},
    {IParam::kFlagStepped, -29.96, 0.0}, // the step of 0.1 takes it to -30.0 first
  };
  for (const Case& c : cases)
  {
    KnobScene k(c.flags);
    k.knob->SetMeterValue(c.level);
    EXPECT_NEAR(k.knob->GetMeterTarget(), c.target, 1e-12) << c.level << " flags " << c.flags;
  }
}

// Without a parameter there is no scale: the level is ignored. A stepped parameter whose step
// is 0 is not rounded.
TEST(ThresholdKnob, NoParameterOrZeroStepStaysFinite)
{
  KnobScene unbound(0, 0.1, kNoParameter);
  unbound.knob->SetMeterValue(-10.0);
  EXPECT_EQ(unbound.knob->GetMeterTarget(), 0.0);
  unbound.scene.drawFrames(2);

  KnobScene zeroStep(IParam::kFlagStepped, 0.0);
  zeroStep.knob->SetMeterValue(-15.0);
  EXPECT_NEAR(zeroStep.knob->GetMeterTarget(), 0.5, 1e-12);
}

// A level that is not a number reads as silence (an empty ring) and never parks the ring on
// NaN: the next level shows at once.
TEST(ThresholdKnob, NonFiniteLevelsReadAsSilence)
{
  for (const double level : {std::nan(""), HUGE_VAL, -HUGE_VAL})
  {
    KnobScene k;
    k.knob->SetMeterValue(-30.0);
    k.scene.drawFrames(1);
    k.knob->SetMeterValue(level);
    EXPECT_EQ(k.knob->GetMeterTarget(), -1.0) << level;
    k.scene.drawFrames(3);
    EXPECT_NEAR(k.knob->GetMeterShown(), -1.0 + std::pow(kRelease, 3), 1e-12) << level;
    k.knob->SetMeterValue(-15.0);
    k.scene.drawFrames(1);
    EXPECT_NEAR(k.knob->GetMeterShown(), 0.5, 1e-4) << level;
  }
}

TEST(ThresholdKnob, RingBallistics)
{
  KnobScene k;
  k.knob->SetMeterValue(-30.0);
  k.scene.drawFrames(1);
  EXPECT_NEAR(k.knob->GetMeterShown(), 0.0, 1e-12);

  k.knob->SetMeterValue(-60.0);
  k.scene.drawFrames(7);
  EXPECT_NEAR(k.knob->GetMeterShown(), -1.0 + std::pow(kRelease, 7), 1e-12);

  const double before = k.knob->GetMeterShown();
  k.knob->SetMeterValue(0.0);
  k.scene.drawFrames(1);
  EXPECT_NEAR(k.knob->GetMeterShown(), 1.0 + (before - 1.0) * kAttack, 1e-12);
}

// The ring runs from the start angle (-135) to end x level: before any level it reaches the
// middle of the scale (straight up); a level of -15 dB (0.5) ends it at 67.5 degrees.
TEST(ThresholdKnob, RingSweepFollowsTheLevel)
{
  KnobScene k;
  k.scene.drawFrames(1);
  for (float a : {-120.f, -60.f, -10.f})
    EXPECT_LE(colorDistance(k.knob->RingAt(k.scene, a), kRing), 2) << a;
  for (float a : {10.f, 60.f, 120.f})
    EXPECT_GT(colorDistance(k.knob->RingAt(k.scene, a), kRing), 200) << a;

  k.knob->SetMeterValue(-15.0);
  k.scene.drawFrames(1);
  EXPECT_LE(colorDistance(k.knob->RingAt(k.scene, 55.f), kRing), 2);
  EXPECT_GT(colorDistance(k.knob->RingAt(k.scene, 80.f), kRing), 200);

  k.knob->SetMeterValue(-60.0);
  k.scene.drawFrames(400);
  EXPECT_GT(colorDistance(k.knob->RingAt(k.scene, -120.f), kRing), 200) << "an empty ring";
}

// A level equal to the setting ends the ring under the pointer.
TEST(ThresholdKnob, LevelAtTheThresholdEndsUnderThePointer)
{
  KnobScene k;
  k.knob->SetValue(k.scene.mDelegate.GetParam(0)->ToNormalized(-20.0));
  k.knob->SetMeterValue(-20.0);
  k.scene.drawFrames(1);
  const float pointer = k.knob->GetStartAngle() +
                        static_cast<float>(k.knob->GetValue()) * (k.knob->GetEndAngle() - k.knob->GetStartAngle());
  EXPECT_NEAR(k.knob->GetEndAngle() * k.knob->GetMeterShown(), pointer, 1e-3);
  EXPECT_LE(colorDistance(k.knob->RingAt(k.scene, pointer - 4.f), kRing), 2);
  EXPECT_GT(colorDistance(k.knob->RingAt(k.scene, pointer + 4.f), kRing), 200);
}

TEST(ThresholdKnob, NoValueTrackNoRingNoBallistics)
{
  KnobScene k(0, 0.1, 0, kKnobStyle.WithValueArcWidth(0.f));
  k.knob->SetMeterValue(-60.0);
  k.scene.drawFrames(5);
  EXPECT_EQ(k.knob->GetMeterShown(), 0.0);
  EXPECT_GT(colorDistance(k.knob->RingAt(k.scene, -60.f), kRing), 200);
}

TEST(ThresholdKnob, SetMeterValueRedrawsWithoutAction)
{
  KnobScene k;
  int actions = 0;
  k.knob->SetActionFunction([&](IControl*) { ++actions; });
  k.scene.drawFrames(1);
  k.knob->SetMeterValue(-10.0);
  EXPECT_TRUE(k.knob->IsDirty());
  EXPECT_EQ(actions, 0);
  EXPECT_TRUE(k.scene.mDelegate.mParamEdits.empty());
}

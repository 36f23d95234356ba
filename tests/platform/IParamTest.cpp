/*
 * Tests the parameter class: the defaults of an undeclared parameter, and how each Init call sets
 * type, range, step, flags, unit and label. It covers Constrain's rounding and clamping, the
 * linear and power-curve mapping between values and 0..1, and display formatting. Display uses the
 * texts set per index, or numbers with as many decimals as the step has, with MapDisplayText doing
 * the reverse lookup from text to value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/iplug/IParam.h"

using iplug::IParam;

TEST(IParam, UndeclaredKeepsFrameworkDefaults)
{
  IParam param;
  EXPECT_EQ(param.Type(), IParam::kTypeNone);
  EXPECT_STREQ(param.GetName(), "");
  EXPECT_STREQ(param.GetLabel(), "");
  EXPECT_EQ(param.Value(), 0.0);
  EXPECT_EQ(param.GetMin(), 0.0);
  EXPECT_EQ(param.GetMax(), 1.0);
  EXPECT_EQ(param.GetStep(), 1.0);
  EXPECT_EQ(param.GetDefault(), 0.0);
  EXPECT_EQ(param.GetFlags(), 0);
  EXPECT_EQ(param.GetShape().GetID(), IParam::kShapeLinear);
  EXPECT_EQ(param.NDisplayTexts(), 0);

  // Not stepped: any value in range is kept.
  param.SetNormalized(0.25);
  EXPECT_EQ(param.Value(), 0.25);
}

TEST(IParam, ConstrainRoundsSteppedValuesHalvesAwayFromZeroThenClamps)
{
  IParam boolParam;
  boolParam.InitBool("b", false);
  IParam integer;
  integer.InitInt("i", 0, -10, 10);
  IParam continuous;
  continuous.InitDouble("d", 0.0, -1.0, 1.0, 0.1);

  struct Case
  {
    const IParam* param;
    double in;
    double expected;
  };
  // Stepped kinds round half away from zero and then clamp. For the bool, 2.5 rounds to 3 and
  // clamps to 1, while -0.5 rounds to -1 and clamps to 0. For the integer, -10.6 rounds to -11 and
  // clamps to -10. The continuous double is not stepped, so 0.55 is kept and only out-of-range
  // values move.
  const Case cases[] = {
    {&boolParam, 2.5, 1.0},      {&boolParam, 0.5, 1.0},      {&boolParam, -0.5, 0.0},  {&boolParam, 0.49, 0.0},
    {&integer, 2.5, 3.0},  {&integer, -2.5, -3.0}, {&integer, 11.0, 10.0},
    {&integer, -10.6, -10.0}, {&continuous, 0.55, 0.55}, {&continuous, -3.0, -1.0}, {&continuous, 1.5, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.param->Constrain(c.in), c.expected) << c.param->GetName() << " " << c.in;
}

TEST(IParam, SteppedDoubleRoundsToItsStep)
{
  IParam param;
  param.InitDouble("d", 0.0, 0.0, 10.0, 0.5, "", IParam::kFlagStepped);
  // With step 0.5, 1.3 / 0.5 = 2.6 rounds to 3, giving 1.5. Then 1.2 gives 2.4, which rounds to 2
  // and gives 1.0, and 1.25 gives 2.5, which rounds up to 3 and gives 1.5.
  EXPECT_DOUBLE_EQ(param.Constrain(1.3), 1.5);
  EXPECT_DOUBLE_EQ(param.Constrain(1.2), 1.0);
  EXPECT_DOUBLE_EQ(param.Constrain(1.25), 1.5);
}

TEST(IParam, LinearAndPowerCurveShapesMapTheRange)
{
  IParam linear;
  linear.InitDouble("lin", 0.0, -18.0, 18.0, 0.1);
  // The range -18..18 spans 36, so 0 sits halfway and 0.25 maps back to -18 + 9 = -9.
  EXPECT_DOUBLE_EQ(linear.ToNormalized(0.0), 0.5);
  EXPECT_DOUBLE_EQ(linear.FromNormalized(0.25), -9.0);

  IParam curve;
  curve.InitDouble("pow", 0.707, 0.1, 8.0, 0.1, "", 0, "", IParam::ShapePowCurve(2.0));
  EXPECT_EQ(curve.GetShape().GetID(), IParam::kShapePowCurve);
  EXPECT_EQ(curve.GetShape().GetExponent(), 2.0);
  // With exponent 2 the value is min + range * n², so n = 0.5 gives 0.1 + 7.9 * 0.25. ToNormalized
  // inverts this with a square root.
  EXPECT_DOUBLE_EQ(curve.FromNormalized(0.5), 0.1 + 7.9 * 0.25);
  EXPECT_DOUBLE_EQ(curve.ToNormalized(0.1 + 7.9 * 0.25), 0.5);
  EXPECT_DOUBLE_EQ(curve.ToNormalized(0.707), std::sqrt((0.707 - 0.1) / 7.9));

  for (const IParam* param : {&linear, &curve})
  {
    EXPECT_EQ(param->ToNormalized(param->GetMin()), 0.0);
    EXPECT_EQ(param->ToNormalized(param->GetMax()), 1.0);
    // Out-of-range values and normalized values outside 0..1 land on the ends.
    EXPECT_EQ(param->ToNormalized(param->GetMax() + 100.0), 1.0);
    EXPECT_EQ(param->FromNormalized(-0.5), param->GetMin());
    EXPECT_EQ(param->FromNormalized(1.5), param->GetMax());
    // The step 0.125 is exact in binary, so n reaches 1.0 exactly and nine points are checked.
    for (double n = 0.0; n <= 1.0; n += 0.125)
      EXPECT_NEAR(param->ToNormalized(param->FromNormalized(n)), n, 1e-12) << param->GetName();
  }
}

TEST(IParam, DisplayShowsTextsOrNumbersAtTheStepsPrecision)
{
  IParam enumParam;
  enumParam.InitEnum("e", 1, 3);
  enumParam.SetDisplayText(0, "N");
  enumParam.SetDisplayText(1, "D");
  enumParam.SetDisplayText(2, "T");
  IParam boolParam;
  boolParam.InitBool("b", true);
  IParam tenths;
  tenths.InitDouble("d", -3.4, -18.0, 18.0, 0.1, "dB");
  IParam hundredths;
  hundredths.InitDouble("k", 0.5, 0.0, 1.0, 0.01);
  IParam integer;
  integer.InitInt("f", 1000, 20, 20000, "Hz");
  IParam ms;
  ms.InitMilliseconds("m", 300.0, 10.0, 5000.0);

  struct Case
  {
    const IParam* param;
    const char* expected;
  };
  // "D" is the text at index 1, the enum's initial value. "-3.4" has one decimal from step 0.1 and
  // "0.50" has two from step 0.01. Integer and millisecond values, whose step is 1, show none.
  const Case cases[] = {
    {&enumParam, "D"}, {&boolParam, "on"}, {&tenths, "-3.4"}, {&hundredths, "0.50"}, {&integer, "1000"}, {&ms, "300"},
  };
  for (const Case& c : cases)
  {
    WDL_String display;
    c.param->GetDisplay(display);
    EXPECT_STREQ(display.Get(), c.expected) << c.param->GetName();
  }

  WDL_String display;
  enumParam.GetDisplay(2.0, false, display, false);
  // This call shows the bare number 2 instead of the text "T" set for index 2.
  EXPECT_STREQ(display.Get(), "2");
  boolParam.GetDisplay(0.0, true, display);
  EXPECT_STREQ(display.Get(), "off");

  double value = -1.0;
  EXPECT_TRUE(enumParam.MapDisplayText("T", &value));
  EXPECT_EQ(value, 2.0);
  EXPECT_FALSE(enumParam.MapDisplayText("X", &value));
  // Index 5 has no text set, so there is nothing to return.
  EXPECT_EQ(enumParam.GetDisplayText(5.0), nullptr);
}

TEST(IParam, KindsSetTypeStepFlagsAndUnit)
{
  IParam gain;
  gain.InitGain("g", 0.0, -30.0, 15.0, 0.1, IParam::kFlagMeta);
  EXPECT_EQ(gain.Type(), IParam::kTypeDouble);
  EXPECT_EQ(gain.Unit(), IParam::kUnitDB);
  EXPECT_STREQ(gain.GetLabel(), "dB");
  EXPECT_EQ(gain.GetFlags(), IParam::kFlagMeta);
  EXPECT_TRUE(gain.GetMeta());
  EXPECT_FALSE(gain.GetStepped());

  IParam ms;
  ms.InitMilliseconds("m", 10.0, 1.0, 1000.0);
  EXPECT_EQ(ms.Unit(), IParam::kUnitMilliseconds);
  EXPECT_STREQ(ms.GetLabel(), "ms");
  EXPECT_EQ(ms.GetStep(), 1.0);
  EXPECT_FALSE(ms.GetStepped());
  // The step of 1 does not round here because the kind is not flagged stepped, so 12.5 is kept.
  ms.Set(12.5);
  EXPECT_EQ(ms.Value(), 12.5);

  IParam enumParam;
  enumParam.InitEnum("e", 4, 10);
  EXPECT_EQ(enumParam.Type(), IParam::kTypeEnum);
  EXPECT_EQ(enumParam.GetFlags(), IParam::kFlagStepped);
  // Ten entries run from 0 to 9, and the enum is flagged stepped without being asked to be.
  EXPECT_EQ(enumParam.GetMax(), 9.0);
  EXPECT_EQ(enumParam.Value(), 4.0);
}

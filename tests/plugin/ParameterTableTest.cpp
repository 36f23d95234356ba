/*
 * Checks the whole parameter table against an expected row for each index. Six EQ bands of 11
 * parameters fill indices 0 to 65, and 25 global parameters fill 66 to 90, giving 91. Each row's
 * Kind is turned into the expected framework type, unit and stepping by TypeOf, UnitOf and
 * IsStepped. The rows are then compared with the live IParam for name, range, step, default,
 * flags, shape curve and display texts. The fixture builds a fresh instance for each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/iplug/MakePlug.h"
#include "plugin/KestroLumenfold.h"

namespace
{
using iplug::IParam;

enum class Kind
{
  kBool,
  kEnum,
  kInt,
  kDouble,
  kGain,
  kMilliseconds,
  kUndeclared
};

struct Expected
{
  int index;
  std::string name;
  Kind kind;
  double defaultValue;
  double min;
  double max;
  double step;
  const char* label;
  std::vector<const char*> texts;
  bool powCurve = false;
  bool meta = false;
};

const std::vector<const char*> kShapeTexts = {
  "LP Reso.", "LP 6dB",  "LP 12dB", "LP 18dB",  "LP 24dB",    "HP Reso.",  "HP 6dB",  "HP 12dB", "HP 18dB", "HP 24dB", "Bell",
  "LS Reso",  "Low Shelf", "HS Reso.", "High Shelf", "Band Pass", "Notch", "LP 48dB", "HP 48dB", "All Pass", "Tilt",
};
const std::vector<const char*> kDivisions = {"1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128", "1/256", "1/512"};
const std::vector<const char*> kModifiers = {"N", "D", "T"};
const std::vector<const char*> kOffOn = {"off", "on"};

std::vector<Expected> ExpectedTable()
{
  std::vector<Expected> table;
  for (int band = 0; band < 6; ++band)
  {
    const std::string b = std::to_string(band);
    // Band b starts at b * 11. For example, band 2's saturation switch is 22 + 7 = 29, and band
    // 5's dynamics switch is 55 + 10 = 65, which the names test pins.
    const int base = band * 11;
    table.push_back({base + 0, "Eq On/Off " + b, Kind::kBool, 0, 0, 1, 1, "", kOffOn});
    table.push_back({base + 1, "Eq Shape " + b, Kind::kEnum, 10, 0, 20, 1, "", kShapeTexts});
    table.push_back({base + 2, "Eq Freq " + b, Kind::kInt, 1000, 20, 20000, 1, "Hz", {}});
    table.push_back({base + 3, "Eq Gain " + b, Kind::kDouble, 0, -18, 18, 0.1, "dB", {}});
    // Q is the only row with a power curve, with exponent 2 as checked below.
    table.push_back({base + 4, "Eq Q " + b, Kind::kDouble, 0.707, 0.1, 8, 0.1, "", {}, true});
    table.push_back({base + 5, "Eq Mute " + b, Kind::kBool, 0, 0, 1, 1, "", kOffOn});
    table.push_back({base + 6, "Eq Solo " + b, Kind::kBool, 0, 0, 1, 1, "", kOffOn});
    // These three names join the band number with no space ("Eq Sat. On/Off2"), unlike the names
    // above.
    table.push_back({base + 7, "Eq Sat. On/Off" + b, Kind::kBool, 0, 0, 1, 1, "", kOffOn});
    table.push_back({base + 8, "Eq Sat. Amount" + b, Kind::kDouble, 1, 1, 10, 0.1, "", {}});
    table.push_back({base + 9, "Eq Ana. On/Off" + b, Kind::kBool, 0, 0, 1, 1, "", kOffOn});
    table.push_back({base + 10, "Eq Dyn. On/Off" + b, Kind::kBool, 0, 0, 1, 1, "", kOffOn});
  }
  const std::vector<Expected> globals = {
    {66, "Input Gain", Kind::kGain, 0, -30, 15, 0.1, "dB", {}, false, true},
    {67, "Output Gain", Kind::kGain, 0, -30, 15, 0.1, "dB", {}, false, true},
    {68, "Comp. Threshold", Kind::kGain, 0, -60, 0, 0.1, "dB", {}},
    {69, "Comp. Ratio", Kind::kDouble, 4, 1, 20, 0.1, "", {}},
    {70, "Comp. Attack", Kind::kEnum, 6, 0, 9, 1, "", kDivisions},
    {71, "Comp. Attack Ms.", Kind::kMilliseconds, 10, 1, 1000, 1, "ms", {}},
    {72, "Comp. Attack mod.", Kind::kEnum, 0, 0, 2, 1, "", kModifiers},
    {73, "Comp. Release", Kind::kEnum, 4, 0, 9, 1, "", kDivisions},
    {74, "Comp. Release Ms.", Kind::kMilliseconds, 500, 1, 5000, 1, "ms", {}},
    {75, "Comp. Release mod.", Kind::kEnum, 0, 0, 2, 1, "", kModifiers},
    {76, "Comp. Feedback", Kind::kBool, 0, 0, 1, 1, "", kOffOn},
    {77, "Comp. Knee", Kind::kDouble, 0.5, 0, 1, 0.01, "", {}},
    {78, "Comp. RMS", Kind::kBool, 1, 0, 1, 1, "", kOffOn},
    {79, "Clipper Gain", Kind::kGain, 0, -9, 24, 0.1, "dB", {}},
    {80, "Soft clip", Kind::kBool, 1, 0, 1, 1, "", kOffOn},
    {81, "Limit. Gain", Kind::kGain, 0, -9, 24, 0.1, "dB", {}},
    {82, "Limit. Release", Kind::kEnum, 2, 0, 9, 1, "", kDivisions},
    {83, "Limit. Release", Kind::kMilliseconds, 300, 10, 5000, 1, "ms", {}},
    {84, "Eq. bypass", Kind::kBool, 0, 0, 1, 1, "", kOffOn},
    {85, "Comp. bypass", Kind::kBool, 0, 0, 1, 1, "", kOffOn},
    {86, "Clip. bypass", Kind::kBool, 0, 0, 1, 1, "", kOffOn},
    {87, "Limit. bypass", Kind::kBool, 0, 0, 1, 1, "", kOffOn},
    {88, "Sync. times", Kind::kBool, 1, 0, 1, 1, "", kOffOn},
    {89, "Global bypass", Kind::kBool, 0, 0, 1, 1, "", kOffOn},
    {90, "", Kind::kUndeclared, 0, 0, 1, 1, "", {}},
  };
  table.insert(table.end(), globals.begin(), globals.end());
  return table;
}

IParam::EParamType TypeOf(Kind kind)
{
  switch (kind)
  {
    case Kind::kBool: return IParam::kTypeBool;
    case Kind::kEnum: return IParam::kTypeEnum;
    case Kind::kInt: return IParam::kTypeInt;
    case Kind::kUndeclared: return IParam::kTypeNone;
    // The gain and millisecond kinds are also plain doubles. They differ only in unit.
    default: return IParam::kTypeDouble;
  }
}

IParam::EParamUnit UnitOf(Kind kind)
{
  switch (kind)
  {
    case Kind::kGain: return IParam::kUnitDB;
    case Kind::kMilliseconds: return IParam::kUnitMilliseconds;
    // Every other kind, including switches and menus, expects the custom unit.
    default: return IParam::kUnitCustom;
  }
}

bool IsStepped(Kind kind)
{
  return kind == Kind::kBool || kind == Kind::kEnum || kind == Kind::kInt;
}

class ParameterTable : public ::testing::Test
{
protected:
  // MakePlug returns the framework base type. The cast gives the tests the concrete class, and the
  // unique_ptr owns and deletes it.
  std::unique_ptr<KestroLumenfold> mPlug{static_cast<KestroLumenfold*>(iplug::MakePlug(iplug::InstanceInfo{}))};
};
} // namespace

TEST_F(ParameterTable, EveryParameterIsDeclaredAsTabled)
{
  const std::vector<Expected> table = ExpectedTable();
  ASSERT_EQ(mPlug->NParams(), kNumParams);
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kNumParams));

  for (const Expected& e : table)
  {
    SCOPED_TRACE("parameter " + std::to_string(e.index) + " \"" + e.name + "\"");
    const IParam& p = *mPlug->GetParam(e.index);
    EXPECT_EQ(p.GetName(), e.name);
    EXPECT_EQ(p.Type(), TypeOf(e.kind));
    EXPECT_EQ(p.Unit(), UnitOf(e.kind));
    EXPECT_STREQ(p.GetLabel(), e.label);
    EXPECT_STREQ(p.GetGroup(), "");
    EXPECT_EQ(p.GetMin(), e.min);
    EXPECT_EQ(p.GetMax(), e.max);
    EXPECT_EQ(p.GetStep(), e.step);
    EXPECT_EQ(p.GetDefault(), e.defaultValue);
    EXPECT_EQ(p.Value(), e.defaultValue);
    EXPECT_EQ(p.GetStepped(), IsStepped(e.kind));
    // The flags must be exactly stepped and meta as the row says, with nothing else set.
    EXPECT_EQ(p.GetFlags(), (IsStepped(e.kind) ? IParam::kFlagStepped : 0) | (e.meta ? IParam::kFlagMeta : 0));
    EXPECT_EQ(p.GetShape().GetID(), e.powCurve ? IParam::kShapePowCurve : IParam::kShapeLinear);
    EXPECT_EQ(p.GetShape().GetExponent(), e.powCurve ? 2.0 : 1.0);

    // This is an assertion so the loop below never reads past the texts the parameter has.
    ASSERT_EQ(p.NDisplayTexts(), static_cast<int>(e.texts.size()));
    for (std::size_t v = 0; v < e.texts.size(); ++v)
      EXPECT_STREQ(p.GetDisplayText(static_cast<double>(v)), e.texts[v]) << "value " << v;
  }
}

TEST_F(ParameterTable, NormalizedValuesFollowTheShape)
{
  for (const Expected& e : ExpectedTable())
  {
    SCOPED_TRACE("parameter " + std::to_string(e.index));
    const IParam& p = *mPlug->GetParam(e.index);
    const double range = e.max - e.min;
    const double linearDefault = (e.defaultValue - e.min) / range;
    // With the exponent-2 curve, the normalized default is the square root of its linear position.
    // For Q, (0.707 - 0.1) / 7.9 ≈ 0.0768 becomes ≈ 0.277.
    EXPECT_DOUBLE_EQ(p.GetDefault(true), e.powCurve ? std::sqrt(linearDefault) : linearDefault);

    // On the power curve, a normalized 0.5 lands a quarter of the way along the range: Q gives 0.1
    // + 7.9 × 0.25 = 2.075. Stepped kinds round this, so the 0 to 9 divisions give 4.5, which
    // std::round takes to 5.
    const double half = e.min + range * (e.powCurve ? 0.25 : 0.5);
    EXPECT_DOUBLE_EQ(p.FromNormalized(0.5), IsStepped(e.kind) ? std::round(half) : half);
    EXPECT_EQ(p.FromNormalized(0.0), e.min);
    EXPECT_EQ(p.FromNormalized(1.0), e.max);
  }
}

TEST_F(ParameterTable, NamesThatCallersRelyOn)
{
  EXPECT_STREQ(mPlug->GetParam(kParamEqOn0)->GetName(), "Eq On/Off 0");
  EXPECT_STREQ(mPlug->GetParam(kParamEqOn1)->GetName(), "Eq On/Off 1");
  EXPECT_STREQ(mPlug->GetParam(kParamEqSatOn2)->GetName(), "Eq Sat. On/Off2");
  EXPECT_STREQ(mPlug->GetParam(kParamEqGain2)->GetName(), "Eq Gain 2");
  EXPECT_STREQ(mPlug->GetParam(kParamEqDynOn5)->GetName(), "Eq Dyn. On/Off5");
  EXPECT_EQ(kParamEqSatOn2, 29);
  EXPECT_EQ(kParamEqDynOn5, 65);
  EXPECT_EQ(kParamResetMeters, 90);
}

TEST_F(ParameterTable, ValuesAreConstrainedByKind)
{
  IParam& shape = *mPlug->GetParam(kParamEqShape3);
  WDL_String display;
  shape.GetDisplay(display);
  EXPECT_STREQ(display.Get(), "Bell");
  // Entry 17 of the shape menu reads "LP 48dB". Setting 18.4 rounds to 18, "HP 48dB".
  shape.Set(17.0);
  shape.GetDisplay(display);
  EXPECT_STREQ(display.Get(), "LP 48dB");
  shape.Set(18.4);
  shape.GetDisplay(display);
  EXPECT_STREQ(display.Get(), "HP 48dB");

  IParam& attackMs = *mPlug->GetParam(kParamCompAttackMs);
  attackMs.Set(12.5);
  EXPECT_EQ(attackMs.Value(), 12.5) << "milliseconds are not stepped";
  IParam& freq = *mPlug->GetParam(kParamEqFreq0);
  freq.Set(440.5);
  // A frequency of 440.5 Hz rounds to the 1 Hz step, giving 441.
  EXPECT_EQ(freq.Value(), 441.0);
  IParam& onOff = *mPlug->GetParam(kParamCompRms);
  // 0.2 rounds to 0, so the switch reads "off".
  onOff.Set(0.2);
  onOff.GetDisplay(display);
  EXPECT_STREQ(display.Get(), "off");

  IParam& resetMeters = *mPlug->GetParam(kParamResetMeters);
  resetMeters.SetNormalized(0.3);
  // The reset parameter is not stepped, so 0.3 normalized over its 0 to 1 range is kept as 0.3.
  EXPECT_EQ(resetMeters.Value(), 0.3);
}

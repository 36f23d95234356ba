/*
 * Declares every parameter's name, default, range and unit. InitEqBand sets the eleven settings of
 * one band and runs once per band, then the gains, compressor, clipper, limiter and bypass
 * switches follow. Enumerated parameters get one display text per value through InitEnumWithTexts,
 * so the text tables fix both their ranges and the meaning of each index that the processing code
 * reads.
 */
#include <string>

#include "plugin/KestroLumenfold.h"

namespace
{
using iplug::IParam;

// The shape value is cast straight to eqBand::EFilterType, so the position of each text is the
// filter type it names.
constexpr const char* kFilterShapeTexts[] = {
  "LP Reso.", "LP 6dB",    "LP 12dB",  "LP 18dB",    "LP 24dB",   "HP Reso.",  "HP 6dB",
  "HP 12dB",  "HP 18dB",   "HP 24dB",  "Bell",       "LS Reso",   "Low Shelf", "HS Reso.",
  "High Shelf", "Band Pass", "Notch",  "LP 48dB",    "HP 48dB",   "All Pass",  "Tilt",
};

constexpr const char* kDivisionTexts[] = {
  "1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128", "1/256", "1/512",
};

constexpr const char* kModifierTexts[] = {"N", "D", "T"};

template <std::size_t N>
void InitEnumWithTexts(IParam& param, const char* name, int defaultValue, const char* const (&texts)[N])
{
  // The enum gets exactly N values, 0 to N-1, so every value has a text.
  param.InitEnum(name, defaultValue, static_cast<int>(N));
  for (std::size_t i = 0; i < N; ++i)
    param.SetDisplayText(static_cast<double>(i), texts[i]);
}

// Index of "Bell" in kFilterShapeTexts.
constexpr int kDefaultShapeBell = 10;

void InitEqBand(KestroLumenfold& plug, int band)
{
  // Band numbers are not padded: band 0 gives names such as "Eq Gain 0".
  const std::string number = std::to_string(band);
  const auto param = [&](int setting) -> IParam& { return *plug.GetParam(EqParam(band, setting)); };
  const auto name = [&](const char* prefix) { return std::string(prefix) + number; };

  param(kEqBandOn).InitBool(name("Eq On/Off ").c_str(), false);
  InitEnumWithTexts(param(kEqBandShape), name("Eq Shape ").c_str(), kDefaultShapeBell, kFilterShapeTexts);
  param(kEqBandFreq).InitInt(name("Eq Freq ").c_str(), 1000, 20, 20000, "Hz");
  param(kEqBandGain).InitDouble(name("Eq Gain ").c_str(), 0.0, -18.0, 18.0, 0.1, "dB");
  // A power curve of 2 gives the low Q values more of the control's travel.
  param(kEqBandQ).InitDouble(name("Eq Q ").c_str(), 0.707, 0.1, 8.0, 0.1, "", 0, "", IParam::ShapePowCurve(2.0));
  param(kEqBandMute).InitBool(name("Eq Mute ").c_str(), false);
  param(kEqBandSolo).InitBool(name("Eq Solo ").c_str(), false);
  param(kEqBandSatOn).InitBool(name("Eq Sat. On/Off").c_str(), false);
  param(kEqBandSatAmount).InitDouble(name("Eq Sat. Amount").c_str(), 1.0, 1.0, 10.0, 0.1, "");
  param(kEqBandAnalogOn).InitBool(name("Eq Ana. On/Off").c_str(), false);
  param(kEqBandDynOn).InitBool(name("Eq Dyn. On/Off").c_str(), false);
}
} // namespace

// Parameter kParamResetMeters stays undeclared: the host sees it with an empty name and the
// framework's 0..1 range.
void KestroLumenfold::InitParameters()
{
  for (int band = 0; band < kNumEqBands; ++band)
    InitEqBand(*this, band);

  GetParam(kParamInputGain)->InitGain("Input Gain", 0.0, -30.0, 15.0, 0.1, IParam::kFlagMeta);
  GetParam(kParamOutputGain)->InitGain("Output Gain", 0.0, -30.0, 15.0, 0.1, IParam::kFlagMeta);

  GetParam(kParamCompThreshold)->InitGain("Comp. Threshold", 0.0, -60.0, 0.0, 0.1);
  GetParam(kParamCompRatio)->InitDouble("Comp. Ratio", 4.0, 1.0, 20.0, 0.1, "");
  // Default 6 is "1/64": with Sync on at 120 bpm, 500 ms per beat times 0.0625 beats gives 31.25
  // ms before the modifier.
  InitEnumWithTexts(*GetParam(kParamCompAttack), "Comp. Attack", 6, kDivisionTexts);
  // Tempo-derived times are clamped to this range when written back: "1/1" at 60 bpm gives 4000
  // ms, which is stored as 1000.
  GetParam(kParamCompAttackMs)->InitMilliseconds("Comp. Attack Ms.", 10.0, 1.0, 1000.0);
  InitEnumWithTexts(*GetParam(kParamCompAttackMod), "Comp. Attack mod.", 0, kModifierTexts);
  InitEnumWithTexts(*GetParam(kParamCompRelease), "Comp. Release", 4, kDivisionTexts);
  GetParam(kParamCompReleaseMs)->InitMilliseconds("Comp. Release Ms.", 500.0, 1.0, 5000.0);
  InitEnumWithTexts(*GetParam(kParamCompReleaseMod), "Comp. Release mod.", 0, kModifierTexts);
  GetParam(kParamCompFeedback)->InitBool("Comp. Feedback", false);
  GetParam(kParamCompKnee)->InitDouble("Comp. Knee", 0.5, 0.0, 1.0, 0.01, "");
  GetParam(kParamCompRms)->InitBool("Comp. RMS", true);

  GetParam(kParamClipGain)->InitGain("Clipper Gain", 0.0, -9.0, 24.0, 0.1);
  GetParam(kParamSoftClip)->InitBool("Soft clip", true);

  GetParam(kParamLimitGain)->InitGain("Limit. Gain", 0.0, -9.0, 24.0, 0.1);
  // Default 2 is "1/4"; the limiter uses four times the division, so 120 bpm gives 2000 ms.
  InitEnumWithTexts(*GetParam(kParamLimitRelease), "Limit. Release", 2, kDivisionTexts);
  // Shares its name with the division above; state documents match parameters by name.
  GetParam(kParamLimitReleaseMs)->InitMilliseconds("Limit. Release", 300.0, 10.0, 5000.0);

  GetParam(kParamEqBypass)->InitBool("Eq. bypass", false);
  GetParam(kParamCompBypass)->InitBool("Comp. bypass", false);
  GetParam(kParamClipBypass)->InitBool("Clip. bypass", false);
  GetParam(kParamLimitBypass)->InitBool("Limit. bypass", false);
  // On by default, so restored or reset division values rewrite the millisecond times.
  GetParam(kParamSyncTimes)->InitBool("Sync. times", true);
  GetParam(kParamGlobalBypass)->InitBool("Global bypass", false);
}

/*
 * Numbers every plug-in parameter: the eleven settings of each of six equalizer bands fill indices
 * 0 to 65, and the global, compressor, clipper, limiter, bypass and meter-reset parameters follow
 * from 66. EqParam, EqBandOf and EqSettingOf convert between a flat index and a band and setting
 * pair. The static_asserts keep both enums and that arithmetic in step at compile time.
 */
#pragma once

// Parameter indices. Six equalizer bands of kEqBandSettings settings each come first
// (index = band * kEqBandSettings + setting), then the global parameters.
enum EParams
{
  kParamEqOn0, kParamEqShape0, kParamEqFreq0, kParamEqGain0, kParamEqQ0, kParamEqMute0,
  kParamEqSolo0, kParamEqSatOn0, kParamEqSatAmount0, kParamEqAnalogOn0, kParamEqDynOn0,
  kParamEqOn1, kParamEqShape1, kParamEqFreq1, kParamEqGain1, kParamEqQ1, kParamEqMute1,
  kParamEqSolo1, kParamEqSatOn1, kParamEqSatAmount1, kParamEqAnalogOn1, kParamEqDynOn1,
  kParamEqOn2, kParamEqShape2, kParamEqFreq2, kParamEqGain2, kParamEqQ2, kParamEqMute2,
  kParamEqSolo2, kParamEqSatOn2, kParamEqSatAmount2, kParamEqAnalogOn2, kParamEqDynOn2,
  kParamEqOn3, kParamEqShape3, kParamEqFreq3, kParamEqGain3, kParamEqQ3, kParamEqMute3,
  kParamEqSolo3, kParamEqSatOn3, kParamEqSatAmount3, kParamEqAnalogOn3, kParamEqDynOn3,
  kParamEqOn4, kParamEqShape4, kParamEqFreq4, kParamEqGain4, kParamEqQ4, kParamEqMute4,
  kParamEqSolo4, kParamEqSatOn4, kParamEqSatAmount4, kParamEqAnalogOn4, kParamEqDynOn4,
  kParamEqOn5, kParamEqShape5, kParamEqFreq5, kParamEqGain5, kParamEqQ5, kParamEqMute5,
  kParamEqSolo5, kParamEqSatOn5, kParamEqSatAmount5, kParamEqAnalogOn5, kParamEqDynOn5,
  kParamInputGain,
  kParamOutputGain,
  kParamCompThreshold,
  kParamCompRatio,
  kParamCompAttack,
  kParamCompAttackMs,
  kParamCompAttackMod,
  kParamCompRelease,
  kParamCompReleaseMs,
  kParamCompReleaseMod,
  kParamCompFeedback,
  kParamCompKnee,
  kParamCompRms,
  kParamClipGain,
  kParamSoftClip,
  kParamLimitGain,
  kParamLimitRelease,
  kParamLimitReleaseMs,
  kParamEqBypass,
  kParamCompBypass,
  kParamClipBypass,
  kParamLimitBypass,
  kParamSyncTimes,
  kParamGlobalBypass,
  kParamResetMeters,
  kNumParams
};

constexpr int kNumEqBands = 6;

// Settings of one band, in parameter order.
enum EEqBandSetting
{
  // The order here must match each band's run of names in EParams, since EqParam adds the setting
  // to the band's base index.
  kEqBandOn,
  kEqBandShape,
  kEqBandFreq,
  kEqBandGain,
  kEqBandQ,
  kEqBandMute,
  kEqBandSolo,
  kEqBandSatOn,
  kEqBandSatAmount,
  kEqBandAnalogOn,
  kEqBandDynOn,
  kEqBandSettings
};

// Fails to compile when a band's settings and its parameter names differ in count.
static_assert(kParamInputGain == kNumEqBands * kEqBandSettings);

// Parameter index of one band's setting, and back (for indices below kParamInputGain).
constexpr int EqParam(int band, int setting) { return band * kEqBandSettings + setting; }
// For example, index 37 gives band 37 / 11 = 3 and setting 37 % 11 = 4, kEqBandQ, which is
// kParamEqQ3.
constexpr int EqBandOf(int paramIdx) { return paramIdx / kEqBandSettings; }
constexpr int EqSettingOf(int paramIdx) { return paramIdx % kEqBandSettings; }

// 66 band indices plus 25 globals; adding or removing a parameter means updating this count.
static_assert(kNumParams == 91);

#pragma once

#include <cstdint>

// Name and version, as hosts and the editor's about box show them.
inline constexpr const char* kPluginName = "KestroLumenfold";
inline constexpr const char* kPluginVersion = "1.0.4";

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

static_assert(kParamInputGain == kNumEqBands * kEqBandSettings);

// Parameter index of one band's setting, and back (for indices below kParamInputGain).
constexpr int EqParam(int band, int setting) { return band * kEqBandSettings + setting; }
constexpr int EqBandOf(int paramIdx) { return paramIdx / kEqBandSettings; }
constexpr int EqSettingOf(int paramIdx) { return paramIdx % kEqBandSettings; }

static_assert(kNumParams == 91);

// The modules of the chain; the module order holds one per slot.
enum EModule : int32_t
{
  kModuleEqualizer = 0,
  kModuleCompressor = 1,
  kModuleClipper = 2,
  kModuleLimiter = 3,
};

constexpr int kNumModules = 4;

// Arbitrary messages from the editor.
enum EMsgTags
{
  kMsgTagSendToGroup = 0,
  kMsgTagSendToAll = 1,
  kMsgTagDotSwitch = 66,
  kMsgTagModuleOrder = 67,
  kMsgTagSelectedTab = 68,
  kMsgTagDotsAll = 69,
  kMsgTagDotsNone = 70,
  kMsgTagEditText = 99,
  kMsgTagLoadPreset = 101,
  kMsgTagSavePreset = 102,
  kMsgTagResetLoudness = 103,
};

// Tags of the editor controls that the plug-in looks up. The dots panel's range overlaps the
// loudness read-outs; the editor never builds both.
enum ECtrlTags
{
  kCtrlTagClipInputMeter = 0,
  kCtrlTagClipGRMeter = 1,
  kCtrlTagLimitInputMeter = 2,
  kCtrlTagLimitGRMeter = 3,
  kCtrlTagCompInputMeter = 4,
  kCtrlTagCompGRMeter = 5,
  kCtrlTagCompThreshold = 6,
  kCtrlTagSpectrum = 7,
  kCtrlTagClipBypass = 8,
  kCtrlTagEqBypass = 9,
  kCtrlTagCompBypass = 10,
  kCtrlTagLimitBypass = 11,
  kCtrlTagStatus = 12,
  kCtrlTagCompAttackSync = 13,
  kCtrlTagCompAttackMs = 14,
  kCtrlTagCompReleaseSync = 15,
  kCtrlTagCompReleaseMs = 16,
  kCtrlTagCompAttackMod = 17,
  kCtrlTagCompReleaseMod = 18,
  kCtrlTagLimitReleaseSync = 19,
  kCtrlTagLimitReleaseMs = 20,
  kCtrlTagDotFirst = 21,
  kCtrlTagInMomentary = 22,
  kCtrlTagInShortTerm = 23,
  kCtrlTagInIntegrated = 24,
  kCtrlTagInTruePeak = 25,
  kCtrlTagOutMomentary = 26,
  kCtrlTagOutShortTerm = 27,
  kCtrlTagOutIntegrated = 28,
  kCtrlTagOutTruePeak = 29,
  kCtrlTagModuleTabs = 999,
};

// The loudness meters, input before output, each in the order of their read-outs.
enum ELoudnessMeter
{
  kMeterInMomentary,
  kMeterInShortTerm,
  kMeterInIntegrated,
  kMeterInTruePeak,
  kMeterOutMomentary,
  kMeterOutShortTerm,
  kMeterOutIntegrated,
  kMeterOutTruePeak,
  kNumLoudnessMeters
};

static_assert(kCtrlTagOutTruePeak - kCtrlTagInMomentary == kMeterOutTruePeak - kMeterInMomentary);

// The dots panel's switches: dot n carries the tag kCtrlTagDotFirst + n - 1.
constexpr int kNumDots = 160;

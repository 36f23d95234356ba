#pragma once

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

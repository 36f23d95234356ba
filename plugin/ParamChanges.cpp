#include <algorithm>
#include <cmath>

#include "plugin/KestroLumenfold.h"

namespace
{
// Length of each note division in beats, "1/1" first.
constexpr double kDivisionBeats[] = {4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625, 0.0078125};
constexpr int kNumDivisions = static_cast<int>(std::size(kDivisionBeats));

// "N", "D" or "T"; any other value plays as "N".
double ModifierFactor(double modifier)
{
  if (modifier == 1.0)
    return 1.5;
  if (modifier == 2.0)
    return 0.6666;
  return 1.0;
}

} // namespace

bool KestroLumenfold::TakeChanged(int paramIdx)
{
  // Most flags are down in most blocks: a plain load spares them the locked exchange.
  std::atomic<bool>& changed = mParamChanged[static_cast<std::size_t>(paramIdx)];
  return changed.load(std::memory_order_relaxed) && changed.exchange(false, std::memory_order_acq_rel);
}

void KestroLumenfold::RaiseChanged(int paramIdx)
{
  mParamChanged[static_cast<std::size_t>(paramIdx)].store(true, std::memory_order_release);
}

double KestroLumenfold::Cached(int paramIdx) const
{
  return mParamCache[static_cast<std::size_t>(paramIdx)].load(std::memory_order_relaxed);
}

void KestroLumenfold::OnParamChange(int paramIdx)
{
  NoteParamChange(paramIdx, iplug::kUnknown);
}

void KestroLumenfold::OnParamChange(int paramIdx, iplug::EParamSource source, int)
{
  NoteParamChange(paramIdx, source);
}

void KestroLumenfold::NoteParamChange(int paramIdx, iplug::EParamSource source)
{
  if (paramIdx < 0 || paramIdx >= kNumParams)
    return;
  mParamCache[static_cast<std::size_t>(paramIdx)].store(GetParam(paramIdx)->Value(), std::memory_order_relaxed);

  // An edit of a division or modifier always rewrites its milliseconds; a notification of every
  // parameter does so only while Sync is on (decided when the flag is taken), and replaces an
  // edit that no update has applied yet.
  const bool everyParameter = source == iplug::kReset || source == iplug::kPresetRecall;
  switch (paramIdx)
  {
    case kParamCompAttack:
    case kParamCompAttackMod: mSyncedTimeEdited[kSyncedAttack].store(!everyParameter, std::memory_order_release); break;
    case kParamCompRelease:
    case kParamCompReleaseMod: mSyncedTimeEdited[kSyncedRelease].store(!everyParameter, std::memory_order_release); break;
    case kParamLimitRelease: mSyncedTimeEdited[kSyncedLimitRelease].store(!everyParameter, std::memory_order_release); break;
    default: break;
  }
  if (everyParameter && paramIdx < kParamInputGain && EqSettingOf(paramIdx) == kEqBandSolo)
    mSoloRestored.store(true, std::memory_order_release);
  RaiseChanged(paramIdx);

  if (paramIdx == kParamResetMeters)
  {
    ResetLoudnessMeters();
    // Host automation may arrive on the audio thread; every other source leaves it.
    if (source != iplug::kHost)
      PrepareLoudnessMeters();
  }
  else if (paramIdx == kParamSyncTimes)
  {
    if (Cached(kParamSyncTimes) != 0.0)
    {
      RaiseChanged(kParamCompAttack);
      RaiseChanged(kParamCompRelease);
      RaiseChanged(kParamLimitRelease);
    }
    else
    {
      RaiseChanged(kParamCompAttackMs);
      RaiseChanged(kParamCompReleaseMs);
      RaiseChanged(kParamLimitReleaseMs);
    }
  }
}

void KestroLumenfold::ResetLoudnessMeters()
{
  // The true-peak maxima survive: only an explicit reset of every meter restarts them.
  for (const ELoudnessMeter meter : {kMeterInMomentary, kMeterInShortTerm, kMeterInIntegrated, kMeterOutMomentary,
                                     kMeterOutShortTerm, kMeterOutIntegrated})
    LoudnessMeter(meter).Reset();
}

double KestroLumenfold::DivisionToMs(double division) const
{
  const double tempo = mTempo.load(std::memory_order_relaxed);
  if (!(tempo >= 1.0))
    return 1.0;
  // Truncation towards zero, with anything outside 0..9 (a non-number too) giving 0.
  if (!(division > -1.0 && division < kNumDivisions))
    return 0.0;
  return 60000.0 / tempo * kDivisionBeats[static_cast<int>(division)];
}

void KestroLumenfold::WriteTimeBack(int paramIdx, double ms)
{
  iplug::IParam* param = GetParam(paramIdx);
  double value = ms;
  if (param->GetStepped() && param->GetStep() > 0.0)
    value = std::round(value / param->GetStep()) * param->GetStep();
  value = std::clamp(value, param->GetMin(), param->GetMax());
  param->Set(value);
  mParamCache[static_cast<std::size_t>(paramIdx)].store(param->Value(), std::memory_order_relaxed);
  RaiseChanged(paramIdx);
}

bool KestroLumenfold::TakeSyncedTime(ESyncedTime time, int divisionIdx, int modifierIdx)
{
  bool raised = TakeChanged(divisionIdx);
  if (modifierIdx >= 0)
    raised = TakeChanged(modifierIdx) || raised;
  if (!raised)
    return false;
  // The edit mark is taken only with its flag, so one that lands in between is not lost. Sync is
  // read from the parameter: during a restore its cached value may still be the one from before.
  const bool edited = mSyncedTimeEdited[time].exchange(false, std::memory_order_acq_rel);
  return edited || GetParam(kParamSyncTimes)->Value() != 0.0;
}

void KestroLumenfold::UpdateEqParameters()
{
  bool muteOrSoloChanged = false;
  int switchedOn = -1;
  for (int i = 0; i < kParamInputGain; ++i)
  {
    if (!TakeChanged(i))
      continue;
    const int b = EqBandOf(i);
    eqBand* band = mEqualizer->getBand(b);
    const double v = Cached(i);
    switch (EqSettingOf(i))
    {
      case kEqBandOn: band->Enable(v != 0.0); break;
      case kEqBandShape: band->SetType(static_cast<eqBand::EFilterType>(static_cast<int>(v))); break;
      case kEqBandFreq: band->SetFreq(static_cast<int>(v)); break;
      case kEqBandGain: band->SetGainDB(v); break;
      case kEqBandQ: band->SetQ(v); break;
      case kEqBandMute: muteOrSoloChanged = true; break;
      case kEqBandSolo:
      {
        muteOrSoloChanged = true;
        const bool on = v != 0.0;
        if (on && !mAppliedSolo[static_cast<std::size_t>(b)])
          switchedOn = b;
        mAppliedSolo[static_cast<std::size_t>(b)] = on;
        break;
      }
      case kEqBandSatOn: band->EnableSaturation(v != 0.0); break;
      case kEqBandSatAmount: band->SetSaturationAmount(v); break;
      case kEqBandAnalogOn: band->EnableAnalogEmulation(v != 0.0); break;
      case kEqBandDynOn: band->EnableDynamic(v != 0.0); break;
      default: break;
    }
  }
  if (muteOrSoloChanged)
    ApplyMuteAndSolo(switchedOn);
}

void KestroLumenfold::ApplyMuteAndSolo(int switchedOn)
{
  // One band is heard alone: the latest Solo switched on. When it goes off, or after a restore,
  // the highest band still soloed. Mutes are derived from all twelve parameters at once, so the
  // order in which their flags arrive cannot unmute a band whose Mute is on.
  int soloed = mSoloedBand.load(std::memory_order_relaxed);
  const bool restored = mSoloRestored.exchange(false, std::memory_order_acq_rel);
  if (switchedOn >= 0 && !restored)
    soloed = switchedOn;
  else if (restored || soloed < 0 || Cached(EqParam(soloed, kEqBandSolo)) == 0.0)
  {
    soloed = -1;
    for (int b = 0; b < kNumEqBands; ++b)
    {
      if (Cached(EqParam(b, kEqBandSolo)) != 0.0)
        soloed = b;
    }
  }
  mSoloedBand.store(soloed, std::memory_order_relaxed);
  for (int b = 0; b < kNumEqBands; ++b)
  {
    eqBand* band = mEqualizer->getBand(b);
    band->SetMute(soloed >= 0 ? b != soloed : Cached(EqParam(b, kEqBandMute)) != 0.0);
    band->SetHearOnlyFilter(b == soloed);
  }
}

void KestroLumenfold::UpdateCompParameters()
{
  if (TakeSyncedTime(kSyncedAttack, kParamCompAttack, kParamCompAttackMod))
    WriteTimeBack(kParamCompAttackMs,
                  ModifierFactor(Cached(kParamCompAttackMod)) * DivisionToMs(Cached(kParamCompAttack)));
  if (TakeSyncedTime(kSyncedRelease, kParamCompRelease, kParamCompReleaseMod))
    WriteTimeBack(kParamCompReleaseMs,
                  ModifierFactor(Cached(kParamCompReleaseMod)) * DivisionToMs(Cached(kParamCompRelease)));

  if (TakeChanged(kParamCompAttackMs))
    mComp->setAttack(Cached(kParamCompAttackMs));
  if (TakeChanged(kParamCompReleaseMs))
    mComp->setRelease(Cached(kParamCompReleaseMs));
  if (TakeChanged(kParamCompRatio))
    mComp->setRatio(Cached(kParamCompRatio));
  if (TakeChanged(kParamCompThreshold))
    mComp->setThreshold(Cached(kParamCompThreshold));
  if (TakeChanged(kParamCompKnee))
    mComp->setKnee(Cached(kParamCompKnee));
  if (TakeChanged(kParamCompRms))
    mComp->setRmsMode(Cached(kParamCompRms) != 0.0);
  if (TakeChanged(kParamCompFeedback))
    mComp->setFeedbackMode(Cached(kParamCompFeedback) != 0.0);
}

void KestroLumenfold::UpdateClipParameters()
{
  if (TakeChanged(kParamSoftClip))
    mClipper->setSoftClip(Cached(kParamSoftClip) != 0.0);
  if (TakeChanged(kParamClipGain))
    mClipper->setGain(Cached(kParamClipGain));
}

void KestroLumenfold::UpdateLimitParameters()
{
  if (TakeChanged(kParamLimitGain))
    mLimiter->setGain(Cached(kParamLimitGain));
  // The limiter's release is four times its division; also the 1 ms of a missing tempo.
  if (TakeSyncedTime(kSyncedLimitRelease, kParamLimitRelease))
    WriteTimeBack(kParamLimitReleaseMs, 4.0 * DivisionToMs(Cached(kParamLimitRelease)));
  if (TakeChanged(kParamLimitReleaseMs))
    mLimiter->setReleaseTime(Cached(kParamLimitReleaseMs));
}

#include <algorithm>
#include <cmath>

#include "controls/KCaptionControl.h"
#include "controls/KThresholdKnobControl.h"
#include "controls/KVMeter.h"
#include "controls/KVTabSwitchControl.h"
#include "editor/KSpectrumAnalyzerGUI.h"
#include "editor/ModuleTabs.h"
#include "editor/ReadOutText.h"
#include "plugin/KestroLumenfold.h"
#include "plugin/Oversampling.h"
#include "plugin/ScopedFlushToZero.h"

using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;

namespace
{
// One step of the normalized value per tab: the tab position over the three steps between four.
constexpr double kTabStep = 1.0 / 3.0;

// The parameter's current value as the editor shows it: on its step, within its range, 0..1.
double EditorValue(const iplug::IParam& param)
{
  double value = param.Value();
  if (param.GetStepped() && param.GetStep() > 0.0)
    value = std::round(value / param.GetStep()) * param.GetStep();
  value = std::clamp(value, param.GetMin(), param.GetMax());
  return std::clamp(param.GetShape().ValueToNormalized(value, param), 0.0, 1.0);
}

KVTabSwitchControl* ModuleTabs(IGraphics& ui)
{
  return static_cast<KVTabSwitchControl*>(ui.GetControlWithTag(kCtrlTagModuleTabs));
}
} // namespace

int KestroLumenfold::ProcessingRate() const
{
  return GetOversampling() * mSampleRate.load();
}

void KestroLumenfold::OnUIOpen()
{
  if (mSampleRate.load() == 0)
    OnReset();

  for (int i = 0; i < kNumParams; ++i)
    SendParameterValueFromDelegate(i, EditorValue(*GetParam(i)), true);

  IGraphics* ui = GetUI();
  if (!ui)
    return;

  if (KVTabSwitchControl* tabs = ModuleTabs(*ui))
  {
    const ModuleOrder order = GetModuleOrder();
    std::copy_n(order.begin(), std::min<std::size_t>(order.size(), tabs->mTabOrder.size()), tabs->mTabOrder.begin());
    tabs->SetValue(mSelectedTab.load() * kTabStep);
    // The tab action tells the plug-in the selected tab again and shows its page.
    tabs->SetDirty(true);
  }

  auto* analyzer = static_cast<KSpectrumAnalyzerGUI*>(ui->GetControlWithTag(kCtrlTagSpectrum));
  analyzer->SetSampleRate(ProcessingRate());
  analyzer->SetBlockSize(SpectrumFeed::kNumMagnitudes);
  analyzer->SetDelegate(*ui);
}

void KestroLumenfold::OnIdle()
{
  // Resets on the audio thread used up spare meter states; the timer makes the next ones.
  PrepareLoudnessMeters();

  const iplug::EHost host = GetHost();
  if ((host == iplug::kHostLogic || host == iplug::kHostGarageBand) && !GetTransportIsRunning())
    RefreshWhileStopped();

  IGraphics* ui = GetUI();
  if (!ui)
    return;
  KVTabSwitchControl* tabs = ModuleTabs(*ui);
  if (!tabs)
    return;

  const ModuleOrder order = GetModuleOrder();
  std::vector<int>& shown = tabs->mTabOrder;
  if (shown.size() >= order.size() && !std::equal(order.begin(), order.end(), shown.begin()))
  {
    std::copy(order.begin(), order.end(), shown.begin());
    // The highlighted position now holds another module: its page shows, as after a click on
    // that tab, without telling the plug-in what it already knows.
    ShowSelectedPage(*tabs);
    tabs->SetDirty(false);
  }

  // The selected position comes from a message; an order entry may name no module.
  const int selected = mSelectedTab.load();
  if (selected >= 0 && selected < static_cast<int>(shown.size()))
    FeedTimeControls(*ui, shown[static_cast<std::size_t>(selected)]);

  FeedPageStates(*ui);
  static_cast<KSpectrumAnalyzerGUI*>(ui->GetControlWithTag(kCtrlTagSpectrum))
    ->SetInputMagnitude(SpectrumMagnitudes(), mSpectrum->GetSideMagnitudes());
  FeedMeters(*ui);
  FeedLoudness(*ui);
}

const double* KestroLumenfold::SpectrumMagnitudes()
{
  // A ring that the audio thread handed over untransformed is transformed here, in the same
  // arithmetic as there.
  const ScopedFlushToZero flushToZero;
  return mSpectrum->GetSpectrumMagnitudes();
}

void KestroLumenfold::RefreshWhileStopped()
{
  for (int i = 0; i < kParamInputGain; ++i)
    OnParamChange(i);
  // A host may still run blocks with its transport stopped: the flags then wait for the audio
  // thread, which applies them at the module's next turn.
  std::unique_lock<std::mutex> lock(mModuleSettingsLock, std::try_to_lock);
  if (!lock.owns_lock())
    return;
  UpdateEqParameters();
  UpdateCompParameters();
  UpdateClipParameters();
  UpdateLimitParameters();
}

void KestroLumenfold::FeedTimeControls(IGraphics& ui, int shownModule)
{
  ShowTimeControls(ui, shownModule, Cached(kParamSyncTimes) != 0.0);
}

void KestroLumenfold::FeedPageStates(IGraphics& ui)
{
  struct Page
  {
    EModule module;
    int bypassParam;
    int bypassTag;
  };
  static constexpr Page kPages[] = {
    {kModuleClipper, kParamClipBypass, kCtrlTagClipBypass},
    {kModuleEqualizer, kParamEqBypass, kCtrlTagEqBypass},
    {kModuleCompressor, kParamCompBypass, kCtrlTagCompBypass},
    {kModuleLimiter, kParamLimitBypass, kCtrlTagLimitBypass},
  };
  const bool globalBypass = Cached(kParamGlobalBypass) != 0.0;
  for (const Page& page : kPages)
  {
    const bool disabled = globalBypass || Cached(page.bypassParam) != 0.0;
    ui.ForControlInGroup(kModulePageGroups[page.module], [disabled](IControl* control) { control->SetDisabled(disabled); });
    // The bypass toggle stays live, so the module can be switched back on.
    if (disabled)
      ui.GetControlWithTag(page.bypassTag)->SetDisabled(false);
  }
}

void KestroLumenfold::FeedMeters(IGraphics& ui)
{
  auto meter = [&ui](int tag, double db) { static_cast<KVMeter*>(ui.GetControlWithTag(tag))->SetValue(db); };
  meter(kCtrlTagClipInputMeter, mClipper->getInputLevelDb());
  meter(kCtrlTagClipGRMeter, mClipper->getGainReductionDb());
  meter(kCtrlTagLimitInputMeter, mLimiter->getInputLevelDb());
  meter(kCtrlTagLimitGRMeter, mLimiter->getGainReductionDb());
  meter(kCtrlTagCompInputMeter, mComp->getInputLevelDb());
  meter(kCtrlTagCompGRMeter, mComp->getGR(-1));
  static_cast<KThresholdKnobControl*>(ui.GetControlWithTag(kCtrlTagCompThreshold))
    ->SetMeterValue(mComp->getSideChainLevelDb());
}

void KestroLumenfold::FeedLoudness(IGraphics& ui)
{
  auto caption = [&ui](int tag, const std::string& text) {
    static_cast<KCaptionControl*>(ui.GetControlWithTag(tag))->SetText(text.c_str());
  };
  caption(kCtrlTagInMomentary, LoudnessReadOut(mInMomentary.GetMaxInputLevel()));
  caption(kCtrlTagInShortTerm, LoudnessReadOut(mInShortTerm.GetMaxInputLevel()));
  caption(kCtrlTagInIntegrated, LoudnessReadOut(mInIntegrated.GetMaxInputLevel()));
  caption(kCtrlTagInTruePeak, TruePeakReadOut(mInTruePeak.GetMaxInputLevel()));
  caption(kCtrlTagOutMomentary, LoudnessReadOut(mOutMomentary.GetMaxInputLevel()));
  caption(kCtrlTagOutShortTerm, LoudnessReadOut(mOutShortTerm.GetMaxInputLevel()));
  caption(kCtrlTagOutIntegrated, LoudnessReadOut(mOutIntegrated.GetMaxInputLevel()));
  caption(kCtrlTagOutTruePeak, TruePeakReadOut(mOutTruePeak.GetMaxInputLevel()));
}

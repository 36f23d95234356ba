#include <algorithm>
#include <cmath>
#include <optional>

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
} // namespace

int KestroLumenfold::ProcessingRate() const
{
  return GetOversampling() * mSampleRate.load();
}

void KestroLumenfold::OnUIOpen()
{
  if (mSampleRate.load() == 0)
    OnReset();

  IGraphics* ui = GetUI();
  if (ui)
  {
    mEditorControls = EditorControls(*ui);
    mFedPageDisabled = {};
    ConnectAnalyzerBands();
  }

  for (int i = 0; i < kNumParams; ++i)
    SendParameterValueFromDelegate(i, EditorValue(*GetParam(i)), true);

  if (!ui)
    return;

  // The editor reads the short-term loudness every tick: its running sums start here, with the
  // measurements when nothing has played yet.
  mInLoudness.FollowShortTerm();
  mOutLoudness.FollowShortTerm();

  if (KVTabSwitchControl* tabs = mEditorControls.moduleTabs)
  {
    const ModuleOrder order = GetModuleOrder();
    std::copy_n(order.begin(), std::min<std::size_t>(order.size(), tabs->mTabOrder.size()), tabs->mTabOrder.begin());
    tabs->SetValue(mSelectedTab.load() * kTabStep);
    // The tab action tells the plug-in the selected tab again and shows its page.
    tabs->SetDirty(true);
  }

  if (KSpectrumAnalyzerGUI* analyzer = mEditorControls.analyzer)
  {
    analyzer->SetSampleRate(ProcessingRate());
    analyzer->SetBlockSize(SpectrumFeed::kNumMagnitudes);
    analyzer->SetDelegate(*ui);
  }
}

void KestroLumenfold::ConnectAnalyzerBands()
{
  KSpectrumAnalyzerGUI* analyzer = mEditorControls.analyzer;
  if (!analyzer)
    return;
  // The analyzer reads the engine's bands and edits them through their parameters, value index v
  // being parameter v.
  for (int band = 0; band < kNumEqBands; ++band)
  {
    analyzer->AddEqBand(mEqualizer->getBand(band));
    for (int setting = 0; setting < kEqBandSettings; ++setting)
    {
      const int idx = EqParam(band, setting);
      analyzer->SetParamIdx(idx, idx);
    }
  }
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
  if (KVTabSwitchControl* tabs = mEditorControls.moduleTabs)
    FeedModuleTabs(*ui, *tabs);
  FeedPageStates(*ui);
  if (KSpectrumAnalyzerGUI* analyzer = mEditorControls.analyzer)
    analyzer->SetInputMagnitude(SpectrumMagnitudes(), mSpectrum->GetSideMagnitudes());
  FeedMeters();
  FeedLoudness();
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

void KestroLumenfold::FeedModuleTabs(IGraphics& ui, KVTabSwitchControl& tabs)
{
  const ModuleOrder order = GetModuleOrder();
  std::vector<int>& shown = tabs.mTabOrder;
  if (shown.size() >= order.size() && !std::equal(order.begin(), order.end(), shown.begin()))
  {
    std::copy(order.begin(), order.end(), shown.begin());
    // The highlighted position now holds another module: its page shows, as after a click on
    // that tab, without telling the plug-in what it already knows.
    ShowSelectedPage(tabs);
    tabs.SetDirty(false);
  }

  // The selected position comes from a message; an order entry may name no module.
  const int selected = mSelectedTab.load();
  if (selected >= 0 && selected < static_cast<int>(shown.size()))
    ShowTimeControls(ui, shown[static_cast<std::size_t>(selected)], Cached(kParamSyncTimes) != 0.0);
}

void KestroLumenfold::FeedPageStates(IGraphics& ui)
{
  struct Page
  {
    EModule module;
    int bypassParam;
  };
  static constexpr Page kPages[] = {
    {kModuleClipper, kParamClipBypass},
    {kModuleEqualizer, kParamEqBypass},
    {kModuleCompressor, kParamCompBypass},
    {kModuleLimiter, kParamLimitBypass},
  };
  const bool globalBypass = Cached(kParamGlobalBypass) != 0.0;
  for (const Page& page : kPages)
  {
    const bool disabled = globalBypass || Cached(page.bypassParam) != 0.0;
    std::optional<bool>& fed = mFedPageDisabled[page.module];
    if (fed == disabled)
      continue;
    fed = disabled;
    ui.ForControlInGroup(kModulePageGroups[page.module], [disabled](IControl* control) { control->SetDisabled(disabled); });
    // The bypass toggle stays live, so the module can be switched back on.
    IControl* bypass = mEditorControls.bypassToggles[page.module];
    if (disabled && bypass)
      bypass->SetDisabled(false);
  }
}

void KestroLumenfold::FeedMeters()
{
  auto meter = [](KVMeter* control, double db) {
    if (control)
      control->SetValue(db);
  };
  meter(mEditorControls.clipMeters.input, mClipper->getInputLevelDb());
  meter(mEditorControls.clipMeters.gainReduction, mClipper->getGainReductionDb());
  meter(mEditorControls.limitMeters.input, mLimiter->getInputLevelDb());
  meter(mEditorControls.limitMeters.gainReduction, mLimiter->getGainReductionDb());
  meter(mEditorControls.compMeters.input, mComp->getInputLevelDb());
  meter(mEditorControls.compMeters.gainReduction, mComp->getGR(-1));
  if (KThresholdKnobControl* threshold = mEditorControls.compThreshold)
    threshold->SetMeterValue(mComp->getSideChainLevelDb());
}

void KestroLumenfold::FeedLoudness()
{
  auto caption = [this](ELoudnessMeter meter, const std::string& text) {
    if (KCaptionControl* control = mEditorControls.loudnessReadOuts[meter])
      control->SetText(text.c_str());
  };
  caption(kMeterInMomentary, LoudnessReadOut(mInMomentary.GetMaxInputLevel()));
  caption(kMeterInShortTerm, LoudnessReadOut(mInShortTerm.GetMaxInputLevel()));
  caption(kMeterInIntegrated, LoudnessReadOut(mInIntegrated.GetMaxInputLevel()));
  caption(kMeterInTruePeak, TruePeakReadOut(mInTruePeak.GetMaxInputLevel()));
  caption(kMeterOutMomentary, LoudnessReadOut(mOutMomentary.GetMaxInputLevel()));
  caption(kMeterOutShortTerm, LoudnessReadOut(mOutShortTerm.GetMaxInputLevel()));
  caption(kMeterOutIntegrated, LoudnessReadOut(mOutIntegrated.GetMaxInputLevel()));
  caption(kMeterOutTruePeak, TruePeakReadOut(mOutTruePeak.GetMaxInputLevel()));
}

/*
 * Fills an EditorControls by looking up each tag in the built layout and casting the result to the
 * class the feed expects. dynamic_cast gives null for a control of another class, so that entry
 * stays null and the feed skips it.
 */
#include "plugin/EditorControls.h"

#include "controls/KCaptionControl.h"
#include "controls/KThresholdKnobControl.h"
#include "controls/KVMeter.h"
#include "controls/KVTabSwitchControl.h"
#include "editor/KSpectrumAnalyzerGUI.h"
#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IVToggleControl.h"

using iplug::igraphics::IGraphics;
using iplug::igraphics::IVToggleControl;

namespace
{
template <typename Control>
Control* Find(IGraphics& ui, int tag)
{
  return dynamic_cast<Control*>(ui.GetControlWithTag(tag));
}
} // namespace

EditorControls::EditorControls(IGraphics& ui)
: moduleTabs(Find<KVTabSwitchControl>(ui, kCtrlTagModuleTabs))
, analyzer(Find<KSpectrumAnalyzerGUI>(ui, kCtrlTagSpectrum))
, clipMeters{Find<KVMeter>(ui, kCtrlTagClipInputMeter), Find<KVMeter>(ui, kCtrlTagClipGRMeter)}
, compMeters{Find<KVMeter>(ui, kCtrlTagCompInputMeter), Find<KVMeter>(ui, kCtrlTagCompGRMeter)}
, limitMeters{Find<KVMeter>(ui, kCtrlTagLimitInputMeter), Find<KVMeter>(ui, kCtrlTagLimitGRMeter)}
, compThreshold(Find<KThresholdKnobControl>(ui, kCtrlTagCompThreshold))
{
  // The toggles are stored by module id, not in tag order: the clipper's tag comes before the
  // equalizer's.
  bypassToggles[kModuleEqualizer] = Find<IVToggleControl>(ui, kCtrlTagEqBypass);
  bypassToggles[kModuleCompressor] = Find<IVToggleControl>(ui, kCtrlTagCompBypass);
  bypassToggles[kModuleClipper] = Find<IVToggleControl>(ui, kCtrlTagClipBypass);
  bypassToggles[kModuleLimiter] = Find<IVToggleControl>(ui, kCtrlTagLimitBypass);
  // The read-out tags must run in ELoudnessMeter order. The last meter, kMeterOutTruePeak (7), is
  // found at kCtrlTagInMomentary + 7.
  for (int meter = 0; meter < kNumLoudnessMeters; ++meter)
    loudnessReadOuts[static_cast<std::size_t>(meter)] = Find<KCaptionControl>(ui, kCtrlTagInMomentary + meter);
}

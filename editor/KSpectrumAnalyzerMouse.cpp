/*
 * Routes the analyzer's mouse events. Each handler first drops a selection whose band was switched
 * off, then hands the event to the owned plots, then to the first band-editor control that
 * qualifies under that event's hit order, and otherwise acts on the band dots. Dot drags and
 * double clicks that remove or add a band write plain values into the value slots (band *
 * kEqBandSettings + setting), normalised by each slot's parameter, and then mark those slots dirty
 * so the edits go out. mHoverTarget, set on mouse over, picks the control that gets drags and
 * wheel turns. mSelectedBand gates all editor routing.
 */
#include <utility>

#include "editor/AnalyzerAxes.h"
#include "editor/KSpectrumAnalyzerGUI.h"
#include "vocabulary/Parameters.h"

using namespace iplug::igraphics;

// Each mouse event tests the band-editor controls in its own order; the first that qualifies
// takes the event.
const KSpectrumAnalyzerGUI::HitRule KSpectrumAnalyzerGUI::kPressOrder[] = {
  {kTargetQ, kWhenEnabled}, {kTargetFreq, 0},        {kTargetGain, kWhenEnabled}, {kTargetShape, 0},
  {kTargetAnalog, 0},       {kTargetSaturation, 0}, {kTargetDynamic, 0},         {kTargetSatAmount, kWhenSaturationOn},
  {kTargetSolo, 0},         {kTargetMute, 0},
};

// The Q slider is missing: it gets its release through mQSliderPressed.
const KSpectrumAnalyzerGUI::HitRule KSpectrumAnalyzerGUI::kReleaseOrder[] = {
  {kTargetFreq, 0},        {kTargetGain, kWhenEnabled}, {kTargetShape, 0}, {kTargetAnalog, 0},
  {kTargetSaturation, 0}, {kTargetDynamic, 0},         {kTargetSatAmount, kWhenSaturationOn},
  {kTargetSolo, 0},        {kTargetMute, 0},
};

// Unlike the press order, this order tests whether the band has a Q or a gain rather than whether
// a control is enabled, so a disabled control still takes the hover. Dynamic also needs a gain
// here.
const KSpectrumAnalyzerGUI::HitRule KSpectrumAnalyzerGUI::kHoverOrder[] = {
  {kTargetQ, kWhenHasQ},  {kTargetFreq, 0},        {kTargetGain, kWhenHasGain},    {kTargetShape, 0},
  {kTargetAnalog, 0},     {kTargetSaturation, 0}, {kTargetDynamic, kWhenHasGain}, {kTargetSatAmount, kWhenSaturationOn},
  {kTargetSolo, 0},       {kTargetMute, 0},
};

// Q and gain need both an applicable value and an enabled control. Solo and mute are tested before
// dynamic and saturation amount, unlike in the other orders.
const KSpectrumAnalyzerGUI::HitRule KSpectrumAnalyzerGUI::kDblClickOrder[] = {
  {kTargetQ, kWhenHasQ | kWhenEnabled},
  {kTargetFreq, 0},
  {kTargetGain, kWhenHasGain | kWhenEnabled},
  {kTargetShape, 0},
  {kTargetAnalog, 0},
  {kTargetSaturation, 0},
  {kTargetSolo, 0},
  {kTargetMute, 0},
  {kTargetDynamic, kWhenHasGain},
  {kTargetSatAmount, kWhenSaturationOn},
};

// Built on each call from the current plot rectangle and ranges, so a moved plot or a changed
// range takes effect at once.
AnalyzerAxes KSpectrumAnalyzerGUI::Axes() const
{
  return AnalyzerAxes(mPlotRect, mMinFreq, mMaxFreq, mMinDB, mMaxDB);
}

// Precondition: mSelectedBand is a valid index, which EditorControlAt checks before calling. The
// pointer test comes first. After that, every flag set in rule.conditions must hold, so a rule
// with 0 needs only the pointer inside the control.
bool KSpectrumAnalyzerGUI::Qualifies(const HitRule& rule, float x, float y) const
{
  const IControl* control = GetBandEditorControl(rule.target);
  if (!control || !control->GetRECT().Contains(x, y))
    return false;
  const eqBand& band = *mBands[mSelectedBand];
  if ((rule.conditions & kWhenEnabled) && control->IsDisabled())
    return false;
  if ((rule.conditions & kWhenHasQ) && band.GetQ() == eqBand::kNotApplicable)
    return false;
  if ((rule.conditions & kWhenHasGain) && band.GetGainDB() == eqBand::kNotApplicable)
    return false;
  if ((rule.conditions & kWhenSaturationOn) && !band.IsSaturationEnabled())
    return false;
  return true;
}

// Rules are tried in array order and the first one that passes wins. For example, under
// kPressOrder a press on a disabled gain caption fails the gain rule, and the shape rule is tried
// next. target is written only on success.
template <std::size_t N>
IControl* KSpectrumAnalyzerGUI::EditorControlAt(float x, float y, const HitRule (&order)[N],
                                                EBandEditorTarget* target) const
{
  if (mSelectedBand < 0)
    return nullptr;
  for (const HitRule& rule : order)
  {
    if (Qualifies(rule, x, y))
    {
      if (target)
        *target = rule.target;
      return GetBandEditorControl(rule.target);
    }
  }
  return nullptr;
}

// When dots overlap, the lowest band index wins.
int KSpectrumAnalyzerGUI::DotAt(float x, float y) const
{
  // A band switched off since the last frame still has its old rectangle.
  for (std::size_t i = 0; i < mBands.size(); ++i)
    if (mBands[i]->IsEnabled() && mDotRects[i].Contains(x, y))
      return static_cast<int>(i);
  return -1;
}

void KSpectrumAnalyzerGUI::DropSelectionOfSwitchedOffBand()
{
  if (mSelectedBand < 0)
    return;
  // The parameter, not the band: the audio thread applies a change at its next block, so a band
  // just added is not on yet, and one just switched off is not yet off.
  const iplug::IParam* on = SettingParam(mSelectedBand, kEqBandOn);
  // When the slot has a parameter, its value decides. Only otherwise does the band's own state
  // decide.
  if (on ? on->Value() != 0.0 : mBands[mSelectedBand]->IsEnabled())
    return;
  mSelectedBand = -1;
  // Hovering a dot does not depend on the selection, so that target survives. Any editor target is
  // cleared because the editor goes away with the selection.
  if (mHoverTarget != kTargetDot)
    mHoverTarget = kTargetNone;
}

void KSpectrumAnalyzerGUI::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  DropSelectionOfSwitchedOffBand();
  // The plots get every press, wherever the pointer is.
  for (KVGraphControl* plot : Plots())
    plot->OnMouseDown(x, y, mod);

  EBandEditorTarget target = kTargetNone;
  if (IControl* control = EditorControlAt(x, y, kPressOrder, &target))
  {
    // kReleaseOrder has no Q entry, so this flag is the only way the slider gets its release once
    // the pointer has left it.
    if (target == kTargetQ)
      mQSliderPressed = true;
    control->OnMouseDown(x, y, mod);
    return;
  }

  // A press beside the editor and every dot ends the selection.
  mSelectedBand = DotAt(x, y);
  // Binds the editor to the newly hit band. When no dot was hit, the selection stays cleared.
  if (mSelectedBand >= 0)
    UpdateEqControls();
}

void KSpectrumAnalyzerGUI::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  DropSelectionOfSwitchedOffBand();
  for (KVGraphControl* plot : Plots())
    plot->OnMouseUp(x, y, mod);

  // Cleared on every release, so a press that never reaches the slider's release leaves nothing behind.
  const bool qSliderPressed = std::exchange(mQSliderPressed, false);
  if (mSelectedBand < 0)
    return;
  // The Q slider gets the release wherever the pointer is, unless the slider is now disabled. It
  // cannot get the release a second time below, since kReleaseOrder lacks it.
  if (qSliderPressed && !mQSlider->IsDisabled())
    mQSlider->OnMouseUp(x, y, mod);
  if (IControl* control = EditorControlAt(x, y, kReleaseOrder))
    control->OnMouseUp(x, y, mod);
}

void KSpectrumAnalyzerGUI::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  DropSelectionOfSwitchedOffBand();
  mLastMouseX = x;
  mLastMouseY = y;
  // The plots see the pointer only while it is inside the plot rectangle.
  if (mPlotRect.Contains(x, y))
    for (KVGraphControl* plot : Plots())
      plot->OnMouseOver(x, y, mod);

  // Dots take precedence over the editor controls under the pointer.
  mHoverBand = DotAt(x, y);
  if (mHoverBand >= 0)
  {
    mHoverTarget = kTargetDot;
    return;
  }
  if (mSelectedBand < 0)
  {
    mHoverTarget = kTargetNone;
    return;
  }
  EBandEditorTarget target = kTargetNone;
  if (IControl* control = EditorControlAt(x, y, kHoverOrder, &target))
  {
    control->OnMouseOver(x, y, mod);
    mHoverTarget = target;
    return;
  }
  // Also a saturation slider hidden since it was hovered gives up its hover, so no stale
  // tooltip stays behind.
  if (IControl* hovered = GetBandEditorControl(mHoverTarget))
  {
    hovered->OnMouseOut();
    mHoverTarget = kTargetNone;
  }
}

void KSpectrumAnalyzerGUI::OnMouseOut()
{
  for (KVGraphControl* plot : Plots())
    plot->OnMouseOut();
  // mHoverTarget is kept, so OnMouseDrag and OnMouseWheel still act on it after the pointer
  // leaves.
  mHoverBand = -1;
}

void KSpectrumAnalyzerGUI::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  DropSelectionOfSwitchedOffBand();
  if (mSelectedBand < 0)
    return;
  // Acts on the target recorded by the last mouse over, not on a fresh hit test of the pointer.
  // The toggles ignore drags.
  switch (mHoverTarget)
  {
    case kTargetDot:
      DragEqControlPoint(x, y);
      break;
    case kTargetQ:
    case kTargetFreq:
    case kTargetGain:
    case kTargetShape:
    case kTargetSatAmount:
      GetBandEditorControl(mHoverTarget)->OnMouseDrag(x, y, dX, dY, mod);
      break;
    default:
      break;
  }
}

void KSpectrumAnalyzerGUI::OnMouseWheel(float x, float y, const IMouseMod& mod, float d)
{
  DropSelectionOfSwitchedOffBand();
  if (mSelectedBand < 0)
    return;
  // Shape and the toggles ignore the wheel.
  switch (mHoverTarget)
  {
    case kTargetQ:
    case kTargetFreq:
    case kTargetGain:
      GetBandEditorControl(mHoverTarget)->OnMouseWheel(x, y, mod, d);
      break;
    case kTargetSatAmount:
      // The saturation amount turns the other way round.
      mSatAmountSlider->OnMouseWheel(x, y, mod, -d);
      break;
    default:
      break;
  }
}

void KSpectrumAnalyzerGUI::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  DropSelectionOfSwitchedOffBand();
  // Editor controls come first. Then a double click on a dot removes that band, and one anywhere
  // else adds a band at the pointer's frequency.
  if (IControl* control = EditorControlAt(x, y, kDblClickOrder))
  {
    control->OnMouseDblClick(x, y, mod);
    return;
  }
  if (const int band = DotAt(x, y); band >= 0)
    RemoveBand(band);
  else
    AddBandAt(x);
}

void KSpectrumAnalyzerGUI::WriteBandSetting(int band, int setting, double value)
{
  // Only stores the normalised value in the slot. The plug-in learns of it only after
  // SendBandSetting, so several settings can be written before any is sent.
  if (const iplug::IParam* param = SettingParam(band, setting))
    SetValue(Normalized(*param, value), band * kEqBandSettings + setting);
}

void KSpectrumAnalyzerGUI::SendBandSetting(int band, int setting)
{
  if (SettingParam(band, setting))
    SetDirty(true, band * kEqBandSettings + setting);
}

void KSpectrumAnalyzerGUI::DragEqControlPoint(float x, float y)
{
  // The pointer's x becomes the frequency and its y the gain. Frequency is written and sent before
  // gain.
  const int band = mSelectedBand;
  if (band < 0)
    return;
  const AnalyzerAxes axes = Axes();
  WriteBandSetting(band, kEqBandFreq, axes.PointerFrequency(x));
  SendBandSetting(band, kEqBandFreq);
  WriteBandSetting(band, kEqBandGain, axes.PointerGain(y));
  SendBandSetting(band, kEqBandGain);
}

void KSpectrumAnalyzerGUI::RemoveBand(int band)
{
  constexpr double kDefaultQ = 0.7;
  // The band's frequency is left as it is. Only On, Gain, Q, Shape and Solo are reset.
  WriteBandSetting(band, kEqBandOn, 0.0);
  WriteBandSetting(band, kEqBandGain, 0.0);
  WriteBandSetting(band, kEqBandQ, kDefaultQ);
  WriteBandSetting(band, kEqBandShape, eqBand::kFilterBell);
  WriteBandSetting(band, kEqBandSolo, 0.0);
  for (const int setting : {kEqBandOn, kEqBandGain, kEqBandShape, kEqBandQ, kEqBandSolo})
    SendBandSetting(band, setting);
  mSelectedBand = -1;
  // The band may still report enabled until the audio thread's next block, so the cleared
  // rectangle keeps DotAt from hitting it meanwhile.
  mDotRects[band] = IRECT();
}

namespace
{
// The shape a new band starts with, by where it was placed; none above 20 kHz.
int ShapeForNewBand(float freq)
{
  // Bounds are exclusive. For example, 150 Hz gives a resonant low shelf, while exactly 5000 Hz
  // gives a resonant high shelf.
  if (freq < 70.f)
    return eqBand::kFilterHPReso;
  if (freq < 200.f)
    return eqBand::kFilterLSReso;
  if (freq < 5000.f)
    return eqBand::kFilterBell;
  if (freq < 10000.f)
    return eqBand::kFilterHSReso;
  if (freq < 20000.f)
    return eqBand::kFilterLPReso;
  return -1;
}
} // namespace

void KSpectrumAnalyzerGUI::AddBandAt(float x)
{
  int band = 0;
  // Takes the first band that is not enabled. When every band is enabled, nothing is added.
  while (band < static_cast<int>(mBands.size()) && mBands[band]->IsEnabled())
    ++band;
  if (band == static_cast<int>(mBands.size()))
    return;

  const float freq = Axes().PointerFrequency(x);
  WriteBandSetting(band, kEqBandOn, 1.0);
  WriteBandSetting(band, kEqBandFreq, freq);
  // A frequency of 20 kHz or more keeps whatever shape the slot already holds.
  if (const int shape = ShapeForNewBand(freq); shape >= 0)
    WriteBandSetting(band, kEqBandShape, shape);
  // Gain and Q go out with whatever values their slots already hold.
  for (const int setting : {kEqBandOn, kEqBandFreq, kEqBandGain, kEqBandQ, kEqBandShape})
    SendBandSetting(band, setting);
  mSelectedBand = band;
  // Marking the dot as hovered lets a drag right after the double click move the new band.
  mHoverTarget = kTargetDot;
}

/*
 * Builds the analyzer control: four graph plots over the same rectangle, and a band editor of
 * child controls owned here and drawn only for the selected band. Whenever the control is dirtied,
 * the editor's controls are retargeted to the selected band's parameters, at band *
 * kEqBandSettings + setting, and their values are refreshed. BindChild attaches children to a
 * graphics context, here and in the drawing code. Sample rate, block size and spectrum frames pass
 * through to the plots.
 */
#include "editor/KSpectrumAnalyzerGUI.h"

#include <algorithm>
#include <cmath>

#include "editor/AnalyzerStyles.h"
#include "platform/igraphics/IGraphics.h"
#include "vocabulary/Parameters.h"

using namespace iplug::igraphics;

namespace
{
constexpr int kPlotBlockSize = 4096;
constexpr int kPlotSampleRate = 44100;
constexpr float kPlotMinFreq = 10.f;
constexpr float kPlotMaxFreq = 22000.f;
constexpr float kPlotMinDB = -120.f;
constexpr float kPlotMaxDB = 0.f;
constexpr float kScaleInterval = 10.f;
// Room for the scale labels left of and below the plot: twice the scale text size.
constexpr float kScaleMargin = 32.f;

constexpr double kSliderGearing = 4.0;
constexpr float kSliderHandle = 6.f;
constexpr float kSliderTrack = 6.f;

// Position in the shape menu of every filter shape: the 48 dB shapes follow the 24 dB ones.
constexpr int kShapeMenuOrder[] = {
  eqBand::kFilterLPReso,  eqBand::kFilterLP6,      eqBand::kFilterLP12,   eqBand::kFilterLP18,
  eqBand::kFilterLP24,    eqBand::kFilterLP48,     eqBand::kFilterHPReso, eqBand::kFilterHP6,
  eqBand::kFilterHP12,    eqBand::kFilterHP18,     eqBand::kFilterHP24,   eqBand::kFilterHP48,
  eqBand::kFilterBell,    eqBand::kFilterLSReso,   eqBand::kFilterLowShelf, eqBand::kFilterHSReso,
  eqBand::kFilterHighShelf, eqBand::kFilterBandPass, eqBand::kFilterNotch, eqBand::kFilterAllPass,
  eqBand::kFilterTilt,
};

// Toggles start at the origin in a toggle-sized square until DrawBandEditor moves them. The same
// letter serves as the on and off text.
std::unique_ptr<IVToggleControl> MakeToggle(int setting, const char* text, const char* tooltip)
{
  auto toggle = std::make_unique<IVToggleControl>(
    IRECT(0.f, 0.f, BandEditorLayout::kToggleSize, BandEditorLayout::kToggleSize), setting, "",
    AnalyzerStyles::Toggle(), text, text);
  toggle->SetTooltip(tooltip);
  return toggle;
}

std::unique_ptr<KCaptionControl> MakeCaption(int setting)
{
  return std::make_unique<KCaptionControl>(
    IRECT(0.f, 0.f, BandEditorLayout::kCaptionWidth, BandEditorLayout::kCaptionHeight), setting,
    AnalyzerStyles::CaptionText(), AnalyzerStyles::Caption(), false, "");
}

// Every slider gets the same gearing, handle and track sizes; bounds give its length and
// thickness.
std::unique_ptr<IVSliderControl> MakeSlider(const IRECT& bounds, int setting, EDirection direction)
{
  return std::make_unique<IVSliderControl>(bounds, setting, "", AnalyzerStyles::Slider(), true, direction,
                                           kSliderGearing, kSliderHandle, kSliderTrack, true, 0.f, 0.f);
}
} // namespace

KSpectrumAnalyzerGUI::KSpectrumAnalyzerGUI(const IRECT& bounds, int nVals)
: IControl(bounds, kNoParameter, nullptr)
, mPlotRect(std::floor(bounds.L + kScaleMargin), std::floor(bounds.T), std::ceil(bounds.R),
            std::ceil(bounds.B - kScaleMargin))
{
  // SetNVals comes first, so NVals bounds the indexes SettingParam accepts.
  SetNVals(nVals);
  CreatePlots();
  CreateBandEditor();
  // Mouse events arrive only over the plot, not over the scale labels.
  SetTargetRECT(mPlotRect);
}

KSpectrumAnalyzerGUI::~KSpectrumAnalyzerGUI() = default;

void KSpectrumAnalyzerGUI::CreatePlots()
{
  // The plots' shared lookup tables describe the plot built last.
  const auto makePlot = [&](bool showScale, const IVStyle& style) {
    return std::make_unique<KVGraphControl>(mRECT, kPlotBlockSize, kPlotSampleRate, kPlotMinFreq, kPlotMaxFreq,
                                            kPlotMinDB, kPlotMaxDB, showScale, showScale, true, style);
  };
  mScalePlot = makePlot(true, AnalyzerStyles::Scale());
  mInputPlot = makePlot(false, AnalyzerStyles::Spectrum());
  mSidePlot = makePlot(false, AnalyzerStyles::Spectrum());
  mReadOutPlot = makePlot(false, AnalyzerStyles::ReadOut());

  mScalePlot->SetYinterval(kScaleInterval);
  mScalePlot->ShowReadOut(false);
  mInputPlot->ShowReadOut(false);
  mSidePlot->ShowReadOut(false);
  mReadOutPlot->ShowReadOut(true);
}

void KSpectrumAnalyzerGUI::CreateBandEditor()
{
  // The Q slider is a sixth of the plot's width long; the saturation slider's length is an eighth
  // of the control's width, set vertically.
  mQSlider = MakeSlider(IRECT(0.f, 0.f, mPlotRect.W() / 6.f, BandEditorLayout::kSliderThickness), kEqBandQ,
                        EDirection::Horizontal);
  mQSlider->SetTooltip("Sets the eq Q parameter");
  mFreqCaption = MakeCaption(kEqBandFreq);
  mGainCaption = MakeCaption(kEqBandGain);
  mShapeCaption = MakeCaption(kEqBandShape);
  mShapeCaption->SetTooltip("Choose the filter type for this band");
  // Each shape's value gets its index in kShapeMenuOrder as its menu position.
  for (int position = 0; position < static_cast<int>(std::size(kShapeMenuOrder)); ++position)
    mShapeCaption->SetEnumDisplayOrder(kShapeMenuOrder[position], position);
  mSatToggle = MakeToggle(kEqBandSatOn, "S", "Activate the analog saturation for this band");
  mAnalogToggle = MakeToggle(kEqBandAnalogOn, "A", "Activate the analog mode for this band");
  mSatAmountSlider = MakeSlider(IRECT(0.f, 0.f, BandEditorLayout::kSliderThickness, mRECT.W() / 8.f),
                                kEqBandSatAmount, EDirection::Vertical);
  mSatAmountSlider->SetTooltip("Set the amount of saturation for the analog emulation for this band");
  mDynToggle = MakeToggle(kEqBandDynOn, "D", "Activate the dynamic mode for this band");
  mSoloToggle = MakeToggle(kEqBandSolo, "L", "Listen only to this band in isolation");
  mMuteToggle = MakeToggle(kEqBandMute, "M", "Bypass processing for this band");
  // One tooltip control is reused for every hover; its 1x1 bounds are resized from its text when
  // drawn.
  mTooltipText = std::make_unique<ITextControl>(IRECT(0.f, 0.f, 1.f, 1.f), "", AnalyzerStyles::TooltipText(),
                                                COLOR_DARK_GRAY, false);
}

std::array<KVGraphControl*, 4> KSpectrumAnalyzerGUI::Plots() const
{
  return {mInputPlot.get(), mSidePlot.get(), mScalePlot.get(), mReadOutPlot.get()};
}

std::array<KSpectrumAnalyzerGUI::EditorControl, 10> KSpectrumAnalyzerGUI::BandEditor() const
{
  // Pairs each editor control with its setting offset within a band; UpdateEqControls and
  // SetDelegate walk this list.
  return {{
    {mQSlider.get(), kEqBandQ},         {mFreqCaption.get(), kEqBandFreq},   {mGainCaption.get(), kEqBandGain},
    {mShapeCaption.get(), kEqBandShape}, {mSatToggle.get(), kEqBandSatOn},   {mAnalogToggle.get(), kEqBandAnalogOn},
    {mDynToggle.get(), kEqBandDynOn},    {mSoloToggle.get(), kEqBandSolo},   {mMuteToggle.get(), kEqBandMute},
    {mSatAmountSlider.get(), kEqBandSatAmount},
  }};
}

IControl* KSpectrumAnalyzerGUI::GetBandEditorControl(EBandEditorTarget target) const
{
  // kTargetDot and kTargetNone have no control; DrawTooltip handles the dot itself.
  switch (target)
  {
    case kTargetQ: return mQSlider.get();
    case kTargetFreq: return mFreqCaption.get();
    case kTargetGain: return mGainCaption.get();
    case kTargetShape: return mShapeCaption.get();
    case kTargetAnalog: return mAnalogToggle.get();
    case kTargetSaturation: return mSatToggle.get();
    case kTargetSolo: return mSoloToggle.get();
    case kTargetDynamic: return mDynToggle.get();
    case kTargetSatAmount: return mSatAmountSlider.get();
    case kTargetMute: return mMuteToggle.get();
    case kTargetNone:
    case kTargetDot: break;
  }
  return nullptr;
}

void KSpectrumAnalyzerGUI::AddEqBand(eqBand* band)
{
  // mDotRects grows with mBands, since the drawing code indexes both by band.
  mBands.push_back(band);
  mDotRects.emplace_back();
}

void KSpectrumAnalyzerGUI::SetSampleRate(int sampleRate)
{
  for (KVGraphControl* plot : Plots())
    plot->SetSampleRate(sampleRate);
}

void KSpectrumAnalyzerGUI::SetBlockSize(int blockSize)
{
  mInputPlot->SetBlockSize(blockSize);
  mSidePlot->SetBlockSize(blockSize);
  mReadOutPlot->SetBlockSize(blockSize);
  // The scale plot draws its grid only.
  mScalePlot->SetBlockSize(-1);
}

void KSpectrumAnalyzerGUI::SetSpectrumIntegration(double ms)
{
  // The value is truncated to int: 12.7 passes as 12.
  mInputPlot->SetIntegration(static_cast<int>(ms));
  mSidePlot->SetIntegration(static_cast<int>(ms));
}

void KSpectrumAnalyzerGUI::BindChild(IControl& child, IGraphics& g)
{
  child.SetDelegate(*g.GetDelegate());
  child.SetGraphics(&g);
  child.OnInit();
  child.OnResize();
  child.OnRescale();
}

void KSpectrumAnalyzerGUI::SetDelegate(IGraphics& g)
{
  for (const EditorControl& entry : BandEditor())
    BindChild(*entry.control, g);
}

void KSpectrumAnalyzerGUI::SetInputMagnitude(const double* spectrum, const double* side)
{
  // Frames already in dB are only read by the plots.
  if (mInputPlot && spectrum)
    mInputPlot->SetBlockData(const_cast<double*>(spectrum), true);
  if (mSidePlot && side)
    mSidePlot->SetBlockData(const_cast<double*>(side), true);
  // The redraw also refreshes the editor controls through the SetDirty override below.
  SetDirty(false, kNoValIdx);
}

const iplug::IParam* KSpectrumAnalyzerGUI::SettingParam(int band, int setting) const
{
  // Band 2's setting s sits at 2 * kEqBandSettings + s. A negative band, or an index at or past
  // NVals, gives null.
  const int valIdx = band * kEqBandSettings + setting;
  if (band < 0 || valIdx >= NVals())
    return nullptr;
  return GetParam(valIdx);
}

double KSpectrumAnalyzerGUI::Normalized(const iplug::IParam& param, double plain)
{
  // Constrained to the parameter's range first, then clamped so the control gets a value in 0..1.
  return std::clamp(param.ToNormalized(param.Constrain(plain)), 0.0, 1.0);
}

void KSpectrumAnalyzerGUI::UpdateEqControls()
{
  if (mSelectedBand < 0)
    return;
  const int base = mSelectedBand * kEqBandSettings;
  for (const EditorControl& entry : BandEditor())
  {
    // Retargeted on every call because the selected band can change between calls; a control whose
    // index has no parameter keeps its value.
    entry.control->SetParamIdx(base + entry.setting);
    if (const iplug::IParam* param = SettingParam(mSelectedBand, entry.setting))
      entry.control->SetValue(Normalized(*param, param->Value()));
  }
}

void KSpectrumAnalyzerGUI::SetDirty(bool triggerAction, int valIdx)
{
  // Editor controls are synced before the base marks the control dirty.
  UpdateEqControls();
  IControl::SetDirty(triggerAction, valIdx);
}

void KSpectrumAnalyzerGUI::SetDisabled(bool disabled)
{
  IControl::SetDisabled(disabled);
  mScalePlot->SetDisabled(disabled);
  mInputPlot->SetDisabled(disabled);
  mSidePlot->SetDisabled(disabled);
}

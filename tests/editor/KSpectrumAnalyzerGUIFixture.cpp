/*
 * Test fixture for the spectrum analyzer editor. BandDelegate stands in for the plug-in: it holds
 * one parameter per band setting in a flat array indexed band * kEqBandSettings + setting, and it
 * applies each change to the matching eqBand. AnalyzerTest builds a 1080×600 IGraphics on that
 * delegate and attaches the analyzer with every band and parameter bound. It also offers pointer
 * gestures, rendering, pixel reads and the expected plot coordinates of a frequency or level.
 * Changes from the UI go through SendParameterValueFromUI and are recorded, while changes from a
 * test go through setBandSetting and are pushed back into the UI.
 */
#include "KSpectrumAnalyzerGUIFixture.h"

#include "support/MouseClick.h"
#include "support/TestPictures.h"
#include "vocabulary/Tags.h"

#include <cmath>
#include <string>

using namespace iplug::igraphics;

namespace kl::test
{

namespace
{
// Display text for each shape value. applyToBand casts the parameter's value straight to
// eqBand::EFilterType, so this order must follow that enum, and the count sets the enum
// parameter's range.
constexpr const char* kShapeTexts[] = {
  "LP Reso.", "LP 6dB",     "LP 12dB",   "LP 18dB", "LP 24dB", "HP Reso.", "HP 6dB",
  "HP 12dB",  "HP 18dB",    "HP 24dB",   "Bell",    "LS Reso", "Low Shelf", "HS Reso.",
  "High Shelf", "Band Pass", "Notch",    "LP 48dB", "HP 48dB", "All Pass", "Tilt",
};

// Left button only, with no modifiers.
const IMouseMod kLeft(true, false, false, false, false);
} // namespace

BandDelegate::BandDelegate()
{
  for (int band = 0; band < kNumEqBands; ++band)
  {
    // A reference into the flat array for this band's setting.
    const auto param = [&](int setting) -> iplug::IParam& { return mParams[band * kEqBandSettings + setting]; };
    param(kEqBandOn).InitBool("On", false);
    param(kEqBandShape).InitEnum("Shape", eqBand::kFilterBell, static_cast<int>(std::size(kShapeTexts)));
    for (int shape = 0; shape < static_cast<int>(std::size(kShapeTexts)); ++shape)
      param(kEqBandShape).SetDisplayText(shape, kShapeTexts[shape]);
    param(kEqBandFreq).InitInt("Freq", 1000, 20, 20000, "Hz");
    param(kEqBandGain).InitDouble("Gain", 0.0, -18.0, 18.0, 0.1, "dB");
    param(kEqBandQ).InitDouble("Q", 0.707, 0.1, 8.0, 0.1, "", 0, "", iplug::IParam::ShapePowCurve(2.0));
    param(kEqBandMute).InitBool("Mute", false);
    param(kEqBandSolo).InitBool("Solo", false);
    param(kEqBandSatOn).InitBool("Sat", false);
    param(kEqBandSatAmount).InitDouble("Amount", 1.0, 1.0, 10.0, 0.1, "");
    param(kEqBandAnalogOn).InitBool("Analog", false);
    param(kEqBandDynOn).InitBool("Dynamic", false);
  }
}

iplug::IParam* BandDelegate::GetParam(int paramIdx)
{
  // Out-of-range indices give null, which SendParameterValueFromUI uses to ignore them.
  if (paramIdx < 0 || paramIdx >= kNumBandParams)
    return nullptr;
  return &mParams[paramIdx];
}

void BandDelegate::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  if (!GetParam(paramIdx))
    return;
  mParams[paramIdx].SetNormalized(normalizedValue);
  // Each UI change is recorded in order as its index and its real (not normalized) value.
  mSent.emplace_back(paramIdx, mParams[paramIdx].Value());
  applyToBand(paramIdx);
}

void BandDelegate::setBandSetting(int band, int setting, double value)
{
  const int paramIdx = band * kEqBandSettings + setting;
  // The value is set in real units and applied to the band. Then, as a host change would, its
  // normalized value is sent to the UI if one is attached. Before SetUp sets mUI, nothing is sent.
  mParams[paramIdx].Set(value);
  applyToBand(paramIdx);
  if (mUI)
    mUI->SetControlValueFromDelegate(paramIdx, mParams[paramIdx].GetNormalized());
}

void BandDelegate::applyToBand(int paramIdx)
{
  // Integer division gives the band and the remainder gives the setting within it. Boolean
  // settings treat any nonzero value as on.
  eqBand& band = mBands[paramIdx / kEqBandSettings];
  const double v = mParams[paramIdx].Value();
  switch (paramIdx % kEqBandSettings)
  {
    case kEqBandOn: band.Enable(v != 0.0); break;
    case kEqBandShape: band.SetType(static_cast<eqBand::EFilterType>(static_cast<int>(v))); break;
    case kEqBandFreq: band.SetFreq(static_cast<int>(v)); break;
    case kEqBandGain: band.SetGainDB(v); break;
    case kEqBandQ: band.SetQ(v); break;
    case kEqBandMute: band.SetMute(v != 0.0); break;
    case kEqBandSolo: band.SetHearOnlyFilter(v != 0.0); break;
    case kEqBandSatOn: band.EnableSaturation(v != 0.0); break;
    case kEqBandSatAmount: band.SetSaturationAmount(v); break;
    case kEqBandAnalogOn: band.EnableAnalogEmulation(v != 0.0); break;
    case kEqBandDynOn: band.EnableDynamic(v != 0.0); break;
    default: break;
  }
}

void AnalyzerTest::SetUp()
{
  mGraphics = std::make_unique<IGraphics>(mDelegate, 1080, 600, 60);
  // Lets setBandSetting push values into the controls.
  mDelegate.mUI = mGraphics.get();
  mGraphics->LoadFont("Text", "TitilliumWeb-Regular.ttf");
  mGraphics->AttachPanelBackground(kBackground);
  mGraphics->EnableMouseOver(true);

  // Built, fed and bound in the order the editor does it.
  mAnalyzer = new KSpectrumAnalyzerGUI(IRECT(379.2f, 80.f, 1020.f, 528.f), kNumBandParams);
  mAnalyzer->SetSpectrumIntegration(1000.0);
  mAnalyzer->SetSampleRate(44100);
  mAnalyzer->SetBlockSize(8192);
  mGraphics->AttachControl(mAnalyzer, kCtrlTagSpectrum, "eq");
  for (int band = 0; band < kNumEqBands; ++band)
  {
    // Each band's settings map to parameters with the same flat index.
    mAnalyzer->AddEqBand(&mDelegate.mBands[band]);
    for (int setting = 0; setting < kEqBandSettings; ++setting)
      mAnalyzer->SetParamIdx(band * kEqBandSettings + setting, band * kEqBandSettings + setting);
  }
  // Opening pushes every parameter's value into the editor.
  for (int paramIdx = 0; paramIdx < kNumBandParams; ++paramIdx)
    mGraphics->SetControlValueFromDelegate(paramIdx, mDelegate.GetParam(paramIdx)->GetNormalized());
  // The rate and block size are set again after the values are pushed, so the tests run at 96000
  // Hz.
  mAnalyzer->SetSampleRate(96000);
  mAnalyzer->SetBlockSize(8192);
  mAnalyzer->SetDelegate(*mGraphics);
}

void AnalyzerTest::enableBand(int band, int shape, int freq, double gainDB)
{
  // Shape, frequency and gain are set before the band is switched on; Q keeps its default of
  // 0.707.
  mDelegate.setBandSetting(band, kEqBandShape, shape);
  mDelegate.setBandSetting(band, kEqBandFreq, freq);
  mDelegate.setBandSetting(band, kEqBandGain, gainDB);
  mDelegate.setBandSetting(band, kEqBandOn, 1.0);
}

void AnalyzerTest::hover(float x, float y)
{
  mGraphics->OnMouseOver(x, y, IMouseMod());
}

void AnalyzerTest::click(float x, float y)
{
  hover(x, y);
  kl::test::click(*mGraphics, x, y, kLeft);
}

void AnalyzerTest::doubleClick(float x, float y)
{
  hover(x, y);
  // Down, up, double-click, up: the event order of a double click.
  mGraphics->OnMouseDown(x, y, kLeft);
  mGraphics->OnMouseUp(x, y, kLeft);
  mGraphics->OnMouseDblClick(x, y, kLeft);
  mGraphics->OnMouseUp(x, y, kLeft);
}

void AnalyzerTest::drag(float fromX, float fromY, float toX, float toY)
{
  // Renders first so the controls have drawn positions before the press, then moves in four equal
  // steps, each with its delta from the last and a render. For example, dragging from x 700 to 780
  // lands the moves at 720, 740, 760 and 780, each with dx 20.
  render();
  hover(fromX, fromY);
  mGraphics->OnMouseDown(fromX, fromY, kLeft);
  constexpr int kSteps = 4;
  float x = fromX;
  float y = fromY;
  for (int i = 1; i <= kSteps; ++i)
  {
    const float nextX = fromX + (toX - fromX) * static_cast<float>(i) / kSteps;
    const float nextY = fromY + (toY - fromY) * static_cast<float>(i) / kSteps;
    mGraphics->OnMouseDrag(nextX, nextY, nextX - x, nextY - y, kLeft);
    x = nextX;
    y = nextY;
    render();
  }
  mGraphics->OnMouseUp(toX, toY, kLeft);
}

IColor AnalyzerTest::pixel(float x, float y) const
{
  // Coordinates truncate to the pixel, so 775.424 reads column 775.
  return mGraphics->GetPixel(static_cast<int>(x), static_cast<int>(y));
}

float AnalyzerTest::xOf(double freq)
{
  // 10 Hz maps to kPlotL and 22000 Hz to kPlotR on a log scale; 1000 Hz lands
  // log10(100)/log10(2200) ≈ 0.598 of the width in.
  return kPlotL + (kPlotR - kPlotL) * static_cast<float>(std::log10(freq / 10.0) / std::log10(2200.0));
}

float AnalyzerTest::yOf(double dB)
{
  // −20 dB maps to kPlotB and +20 dB to kPlotT; 6 dB is 26/40 = 0.65 of the height up from the
  // bottom.
  return kPlotB - (kPlotB - kPlotT) * static_cast<float>((dB + 20.0) / 40.0);
}

void AnalyzerTest::savePng(const char* name) const
{
  saveTestPicture(*mGraphics, name);
}

} // namespace kl::test

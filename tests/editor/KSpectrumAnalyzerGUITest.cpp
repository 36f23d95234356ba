/*
 * Checks the analyzer's fixed layout and how its band editor binds to parameters. It covers the
 * plot and mouse rectangles, the editor controls built at the origin with their sizes and
 * tooltips, the switch of their parameter indices and values when a band is selected, and the
 * skipping of settings whose index has been cleared. kBindings pairs each editor control with the
 * band setting it edits and a value set on band 3.
 */
#include <cstring>

#include "KSpectrumAnalyzerGUIFixture.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;
using Analyzer = KSpectrumAnalyzerGUI;

namespace kl::test
{
namespace
{

TEST_F(AnalyzerTest, TakesMouseOnlyOverThePlotBesideItsScale)
{
  EXPECT_EQ(mAnalyzer->GetPlotRect(), IRECT(kPlotL, kPlotT, kPlotR, kPlotB));
  EXPECT_EQ(mAnalyzer->GetTargetRECT(), mAnalyzer->GetPlotRect());
  // The analyzer carries one value slot for every band parameter and is found through the spectrum
  // tag.
  EXPECT_EQ(mAnalyzer->NVals(), kNumBandParams);
  EXPECT_EQ(mGraphics->GetControlWithTag(kCtrlTagSpectrum), mAnalyzer);
}

TEST_F(AnalyzerTest, BandEditorIsBuiltAtTheOriginWithItsSizesAndTooltips)
{
  struct Case
  {
    Analyzer::EBandEditorTarget target;
    float width;
    float height;
    const char* tooltip;
  };
  const Case cases[] = {
    {Analyzer::kTargetQ, 101.5f, 28.f, "Sets the eq Q parameter"},
    {Analyzer::kTargetFreq, 60.f, 24.f, ""},
    {Analyzer::kTargetGain, 60.f, 24.f, ""},
    {Analyzer::kTargetShape, 60.f, 24.f, "Choose the filter type for this band"},
    {Analyzer::kTargetAnalog, 24.f, 24.f, "Activate the analog mode for this band"},
    {Analyzer::kTargetSaturation, 24.f, 24.f, "Activate the analog saturation for this band"},
    {Analyzer::kTargetSolo, 24.f, 24.f, "Listen only to this band in isolation"},
    {Analyzer::kTargetDynamic, 24.f, 24.f, "Activate the dynamic mode for this band"},
    {Analyzer::kTargetSatAmount, 28.f, 80.1f, "Set the amount of saturation for the analog emulation for this band"},
    {Analyzer::kTargetMute, 24.f, 24.f, "Bypass processing for this band"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.tooltip);
    // Before any selection, every editor control sits at 0, 0 with its own size, and its tooltip
    // is compared exactly; empty tooltips are checked too.
    const IControl* control = mAnalyzer->GetBandEditorControl(c.target);
    ASSERT_NE(control, nullptr);
    EXPECT_FLOAT_EQ(control->GetRECT().L, 0.f);
    EXPECT_FLOAT_EQ(control->GetRECT().T, 0.f);
    EXPECT_NEAR(control->GetRECT().W(), c.width, 1e-3);
    EXPECT_NEAR(control->GetRECT().H(), c.height, 1e-3);
    EXPECT_STREQ(control->GetTooltip(), c.tooltip);
  }
  // The dot is hit on the plot itself and has no editor control to return.
  EXPECT_EQ(mAnalyzer->GetBandEditorControl(Analyzer::kTargetDot), nullptr);
}

// Setting, the band-editor control that edits it, and the setting's value for band 3.
struct Binding
{
  Analyzer::EBandEditorTarget target;
  int setting;
  double value;
};

const Binding kBindings[] = {
  {Analyzer::kTargetQ, kEqBandQ, 2.5},
  {Analyzer::kTargetFreq, kEqBandFreq, 500.0},
  {Analyzer::kTargetGain, kEqBandGain, -4.5},
  {Analyzer::kTargetShape, kEqBandShape, eqBand::kFilterBell},
  {Analyzer::kTargetSaturation, kEqBandSatOn, 1.0},
  {Analyzer::kTargetAnalog, kEqBandAnalogOn, 1.0},
  {Analyzer::kTargetDynamic, kEqBandDynOn, 0.0},
  {Analyzer::kTargetSolo, kEqBandSolo, 0.0},
  {Analyzer::kTargetMute, kEqBandMute, 1.0},
  {Analyzer::kTargetSatAmount, kEqBandSatAmount, 5.5},
};

TEST_F(AnalyzerTest, SelectingABandLinksTheEditorToItsParametersAndValues)
{
  // Values are set while band 3 is still off, so selecting it must pick up values that were
  // already there.
  for (const Binding& b : kBindings)
    mDelegate.setBandSetting(3, b.setting, b.value);
  mDelegate.setBandSetting(3, kEqBandOn, 1.0);
  render();

  // Nothing selected yet: the editor stays on band 0.
  mAnalyzer->SetDirty(false);
  for (const Binding& b : kBindings)
    EXPECT_EQ(mAnalyzer->GetBandEditorControl(b.target)->GetParamIdx(), b.setting);

  click(xOf(500), yOf(-4.5));
  ASSERT_EQ(mAnalyzer->GetSelectedBand(), 3);
  for (const Binding& b : kBindings)
  {
    SCOPED_TRACE(b.setting);
    const IControl* control = mAnalyzer->GetBandEditorControl(b.target);
    const iplug::IParam& param = *mDelegate.GetParam(3 * kEqBandSettings + b.setting);
    EXPECT_EQ(control->GetParamIdx(), 3 * kEqBandSettings + b.setting);
    // Controls hold normalized values, so each one is compared through the parameter's own
    // ToNormalized.
    EXPECT_NEAR(control->GetValue(), param.ToNormalized(b.value), 1e-9);
  }
  // Absolute indices pin band 3's offset, so a wrong band base shows here even if the offsets
  // match.
  EXPECT_EQ(mAnalyzer->GetBandEditorControl(Analyzer::kTargetQ)->GetParamIdx(), 37);
  EXPECT_EQ(mAnalyzer->GetBandEditorControl(Analyzer::kTargetMute)->GetParamIdx(), 38);

  // The editor follows automation of the selected band.
  mDelegate.setBandSetting(3, kEqBandGain, 3.0);
  // Gain normalizes over -18 .. +18 dB as (g + 18) / 36, so 3 dB gives 21 / 36, about 0.583.
  EXPECT_NEAR(mAnalyzer->GetBandEditorControl(Analyzer::kTargetGain)->GetValue(), (3.0 + 18.0) / 36.0, 1e-9);
}

TEST_F(AnalyzerTest, SettingsWithoutAParameterAreSkipped)
{
  enableBand(1, eqBand::kFilterBell, 2000, 0.0);
  for (int setting = 0; setting < kEqBandSettings; ++setting)
    mAnalyzer->SetParamIdx(kNoParameter, kEqBandSettings + setting);
  render();
  click(xOf(2000), yOf(0.0));
  ASSERT_EQ(mAnalyzer->GetSelectedBand(), 1);
  EXPECT_EQ(mAnalyzer->GetBandEditorControl(Analyzer::kTargetFreq)->GetParamIdx(), kEqBandSettings + kEqBandFreq);
  // Draws a frame with the cleared indices in place.
  render();
}

} // namespace
} // namespace kl::test

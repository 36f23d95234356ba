/*
 * Drives the analyzer from the AnalyzerTest fixture with pointer events and checks what reaches
 * the band delegate. It covers double-clicks that add or remove bands, drags that move a dot, the
 * shape menu, the mouse wheel and the Q slider. Each test switches bands on through enableBand or
 * setBandSetting, then calls render so the dot and editor rectangles exist before it clicks on
 * them. Results are read from three places: the parameter values, the eqBand objects, and the
 * ordered mSent record.
 */
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "KSpectrumAnalyzerGUIFixture.h"

using namespace iplug::igraphics;
using Analyzer = KSpectrumAnalyzerGUI;

namespace kl::test
{
namespace
{

// Keeps only the parameter index of each send, in send order. Repeated sends stay, so comparing
// whole vectors also checks how often each parameter was sent.
std::vector<int> SentIndices(const BandDelegate& dlg)
{
  std::vector<int> indices;
  for (const auto& [paramIdx, value] : dlg.mSent)
    indices.push_back(paramIdx);
  return indices;
}

// With every band off, a double-click on empty plot space takes band 0. It switches the band on as
// a bell at the pointer's frequency, sends On, Freq, Gain, Q and Shape in that order, selects the
// band, and leaves the pointer over its dot.
TEST_F(AnalyzerTest, DoubleClickAddsABandThereAndDraggingItsDotSetsFrequencyAndGain)
{
  const float x = xOf(1000);
  doubleClick(x, yOf(-10.0));

  EXPECT_EQ(mDelegate.value(0, kEqBandOn), 1.0);
  // The frequency parameter holds whole hertz, hence the 1 Hz tolerance around the pointer
  // mapping.
  EXPECT_NEAR(mDelegate.value(0, kEqBandFreq), pointerFrequency(x), 1.0);
  EXPECT_EQ(mDelegate.value(0, kEqBandShape), eqBand::kFilterBell);
  EXPECT_EQ(SentIndices(mDelegate), (std::vector<int>{kEqBandOn, kEqBandFreq, kEqBandGain, kEqBandQ, kEqBandShape}));
  EXPECT_EQ(mAnalyzer->GetSelectedBand(), 0);
  EXPECT_EQ(mAnalyzer->GetHoverTarget(), Analyzer::kTargetDot);
  EXPECT_TRUE(mDelegate.mBands[0].IsEnabled());

  // The dot is checked at 0 dB although the double-click was at -10 dB, so adding a band does not
  // take its gain from the pointer height.
  render();
  const double freq = mDelegate.value(0, kEqBandFreq);
  const float dotX = xOf(freq);
  const IRECT dot = mAnalyzer->GetDotRect(0);
  EXPECT_NEAR(dot.MW(), dotX, 0.2);
  EXPECT_NEAR(dot.MH(), yOf(0.0), 1e-3);

  // Clears the record of the double-click, so the checks below see only the drag's sends.
  mDelegate.mSent.clear();
  drag(dotX, yOf(0.0), dotX, yOf(6.0));
  EXPECT_NEAR(mDelegate.value(0, kEqBandGain), 6.0, 1e-5);
  EXPECT_NEAR(mDelegate.mBands[0].GetGainDB(), 6.0, 1e-5);
  // Kept as it is: the drag maps over 10 .. 22050 Hz and the drawing over 10 .. 22000 Hz, so a
  // dot dragged at its own column moves up by about a tenth of a percent.
  EXPECT_NEAR(mDelegate.value(0, kEqBandFreq), std::round(pointerFrequency(dotX)), 1.0);
  EXPECT_GT(mDelegate.value(0, kEqBandFreq), freq);
  // Each drag step sends Freq before Gain, so the record must end in that pair; the size check
  // guards the indexing.
  ASSERT_GE(mDelegate.mSent.size(), 2u);
  EXPECT_EQ(mDelegate.mSent[mDelegate.mSent.size() - 2].first, kEqBandFreq);
  EXPECT_EQ(mDelegate.mSent.back().first, kEqBandGain);

  // To the very top: +20 dB asked, the parameter keeps +18 dB.
  drag(xOf(mDelegate.value(0, kEqBandFreq)), yOf(6.0), dotX, kPlotT);
  EXPECT_DOUBLE_EQ(mDelegate.value(0, kEqBandGain), 18.0);
}

// Placement thresholds follow pointerFrequency. Column 565 maps to about 70 Hz, 648 to about 200
// Hz, 903 to about 5 kHz and 958 to about 10 kHz. Column 1012 maps to about 19.9 kHz and 1013 to
// about 20.2 kHz, where the shape is no longer written.
TEST_F(AnalyzerTest, NewBandTakesTheShapeOfWhereItWasPlaced)
{
  struct Case
  {
    float x;
    int shape;
  };
  // Notch marks a case where the shape parameter must be left as it was before the double-click.
  constexpr int kUnchanged = eqBand::kFilterNotch;
  // Each threshold and the column just before it.
  const Case cases[] = {
    {411.f, eqBand::kFilterHPReso},  {564.f, eqBand::kFilterHPReso}, {565.f, eqBand::kFilterLSReso},
    {647.f, eqBand::kFilterLSReso},  {648.f, eqBand::kFilterBell},   {902.f, eqBand::kFilterBell},
    {903.f, eqBand::kFilterHSReso},  {957.f, eqBand::kFilterHSReso}, {958.f, eqBand::kFilterLPReso},
    {1012.f, eqBand::kFilterLPReso}, {1013.f, kUnchanged},           {1019.f, kUnchanged},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.x);
    // Each round frees band 0 again and resets its shape, so the double-click reuses band 0 and an
    // unwritten shape still reads Notch.
    mDelegate.setBandSetting(0, kEqBandOn, 0.0);
    mDelegate.setBandSetting(0, kEqBandShape, kUnchanged);
    doubleClick(c.x, yOf(0.0));
    EXPECT_EQ(mDelegate.value(0, kEqBandOn), 1.0);
    // The frequency parameter keeps whole hertz from 20 to 20000.
    const double freq = std::clamp(pointerFrequency(c.x), 20.0, 20000.0);
    // The tolerance adds 2e-4 of the frequency to the whole-hertz rounding; at 20000 Hz that gives
    // 1 + 4 = 5 Hz.
    EXPECT_NEAR(mDelegate.value(0, kEqBandFreq), freq, 1.0 + freq * 2e-4);
    EXPECT_EQ(mDelegate.value(0, kEqBandShape), c.shape);
  }
}

// Six bands at 100 .. 600 Hz and 0 dB leave a point at 10 kHz and +10 dB clear of every dot, yet
// no band is free to take it.
TEST_F(AnalyzerTest, DoubleClickWithEveryBandOnChangesNothing)
{
  for (int band = 0; band < kNumEqBands; ++band)
    enableBand(band, eqBand::kFilterBell, 100 * (band + 1), 0.0);
  doubleClick(xOf(10000), yOf(10.0));
  EXPECT_TRUE(mDelegate.mSent.empty());
  EXPECT_EQ(mAnalyzer->GetSelectedBand(), -1);
}

// Removing a band resets it to defaults: off, 0 dB, Q 0.7, bell, solo off. Band 0, which was not
// clicked, stays on.
TEST_F(AnalyzerTest, DoubleClickOnADotRemovesThatBand)
{
  enableBand(0, eqBand::kFilterLowShelf, 100, 3.0);
  enableBand(2, eqBand::kFilterHighShelf, 1000, 6.0);
  mDelegate.setBandSetting(2, kEqBandQ, 2.0);
  mDelegate.setBandSetting(2, kEqBandSolo, 1.0);
  render();

  // The first click selects the band; the second, on its dot, removes it.
  doubleClick(xOf(1000), yOf(6.0));
  EXPECT_EQ(mDelegate.value(2, kEqBandOn), 0.0);
  EXPECT_EQ(mDelegate.value(2, kEqBandGain), 0.0);
  EXPECT_NEAR(mDelegate.value(2, kEqBandQ), 0.7, 1e-9);
  EXPECT_EQ(mDelegate.value(2, kEqBandShape), eqBand::kFilterBell);
  EXPECT_EQ(mDelegate.value(2, kEqBandSolo), 0.0);
  // Raw indices of band 2's five reset sends, one per setting checked above, in the order they
  // must arrive.
  EXPECT_EQ(SentIndices(mDelegate), (std::vector<int>{22, 25, 23, 26, 28}));
  EXPECT_EQ(mAnalyzer->GetSelectedBand(), -1);
  // The dot rectangle is empty at once, without a frame drawn in between.
  EXPECT_TRUE(mAnalyzer->GetDotRect(2).Empty());
  EXPECT_FALSE(mDelegate.mBands[2].IsEnabled());
  EXPECT_TRUE(mDelegate.mBands[0].IsEnabled());
}

// The menu lists shapes in a display order of its own. The bell band checks only entry 12, and
// choosing entry 5 must write the shape shown there, LP 48dB, with one send.
TEST_F(AnalyzerTest, ShapeMenuListsTheCustomOrderAndPicksTheShapeBehindTheEntry)
{
  enableBand(0, eqBand::kFilterBell, 1000, 6.0);
  render();
  click(xOf(1000), yOf(6.0));
  ASSERT_EQ(mAnalyzer->GetSelectedBand(), 0);
  render();

  const IRECT shape = mAnalyzer->GetBandEditorControl(Analyzer::kTargetShape)->GetRECT();
  // The shape box's top-left corner for a band selected at 1000 Hz and +6 dB.
  EXPECT_NEAR(shape.L, 687.424f, 1e-2);
  EXPECT_NEAR(shape.T, 173.6f, 1e-2);
  click(shape.MW(), shape.MH());
  const IPopupMenu* menu = mGraphics->GetPendingPopupMenu();
  ASSERT_NE(menu, nullptr);
  const char* expected[] = {"LP Reso.", "LP 6dB",   "LP 12dB",    "LP 18dB",   "LP 24dB", "LP 48dB", "HP Reso.",
                            "HP 6dB",   "HP 12dB",  "HP 18dB",    "HP 24dB",   "HP 48dB", "Bell",    "LS Reso",
                            "Low Shelf", "HS Reso.", "High Shelf", "Band Pass", "Notch",  "All Pass", "Tilt"};
  ASSERT_EQ(menu->NItems(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < menu->NItems(); ++i)
  {
    EXPECT_STREQ(menu->GetItem(i)->GetText(), expected[i]);
    EXPECT_EQ(menu->GetItem(i)->GetChecked(), i == 12) << expected[i];
  }

  mDelegate.mSent.clear();
  ASSERT_TRUE(mGraphics->ChoosePopupMenuItem(5));
  EXPECT_EQ(mDelegate.value(0, kEqBandShape), eqBand::kFilterLP48);
  EXPECT_EQ(mDelegate.mBands[0].GetType(), eqBand::kFilterLP48);
  EXPECT_EQ(mDelegate.mSent, (std::vector<std::pair<int, double>>{{kEqBandShape, eqBand::kFilterLP48}}));
}

// A band switched off from outside must stop taking clicks at once, before the next frame empties
// its dot rectangle.
TEST_F(AnalyzerTest, SwitchedOffBandsCannotBeHit)
{
  enableBand(0, eqBand::kFilterBell, 1000, 6.0);
  render();
  const IRECT dot = mAnalyzer->GetDotRect(0);
  ASSERT_FALSE(dot.Empty());

  // Switched off by automation: before and after the next frame its old place is empty space.
  mDelegate.setBandSetting(0, kEqBandOn, 0.0);
  // The rectangle from the last frame still covers this point; the click must still miss.
  click(dot.MW(), dot.MH());
  EXPECT_EQ(mAnalyzer->GetSelectedBand(), -1);
  EXPECT_EQ(mAnalyzer->GetHoverTarget(), Analyzer::kTargetNone);
  render();
  EXPECT_TRUE(mAnalyzer->GetDotRect(0).Empty());
  click(dot.MW(), dot.MH());
  EXPECT_EQ(mAnalyzer->GetSelectedBand(), -1);
}

// A load or automation switches the selected band off: its editor goes, and nothing at the
// editor's old places acts on the band, with or without a frame drawn in between; switched on
// again, the band is not selected again.
TEST_F(AnalyzerTest, SelectionEndsWhenItsBandIsSwitchedOffFromOutside)
{
  struct Case
  {
    Analyzer::EBandEditorTarget target;
    bool frameBetween;
  };
  const Case cases[] = {
    {Analyzer::kTargetMute, false},   {Analyzer::kTargetMute, true},  {Analyzer::kTargetSaturation, false},
    {Analyzer::kTargetAnalog, true},  {Analyzer::kTargetSolo, false}, {Analyzer::kTargetFreq, true},
    {Analyzer::kTargetShape, false},  {Analyzer::kTargetQ, true},
  };
  for (const Case& c : cases)
  {
    // Cases alternate between a frame drawn after the switch-off and none, so hit tests are
    // checked against both fresh and stale rectangles.
    SCOPED_TRACE(testing::Message() << "target " << c.target << (c.frameBetween ? " after a frame" : ""));
    enableBand(2, eqBand::kFilterBell, 1000, 6.0);
    render();
    click(xOf(1000), yOf(6.0));
    render();
    ASSERT_EQ(mAnalyzer->GetSelectedBand(), 2);
    // Taken while the band is still selected, so the clicks below land where this editor control
    // was.
    const IRECT place = mAnalyzer->GetBandEditorControl(c.target)->GetRECT();

    mDelegate.setBandSetting(2, kEqBandOn, 0.0);
    if (c.frameBetween)
      render();
    mDelegate.mSent.clear();
    // A press and a wheel turn on the old place must neither reselect, open a menu or text entry,
    // nor send anything.
    click(place.MW(), place.MH());
    mGraphics->OnMouseWheel(place.MW(), place.MH(), IMouseMod(), 1.f);
    EXPECT_EQ(mAnalyzer->GetSelectedBand(), -1);
    EXPECT_EQ(mAnalyzer->GetHoverTarget(), Analyzer::kTargetNone);
    EXPECT_EQ(mGraphics->GetPendingPopupMenu(), nullptr);
    EXPECT_EQ(mGraphics->GetPendingTextEntry(), nullptr);
    EXPECT_TRUE(mDelegate.mSent.empty());

    // Drawn again after being switched back on, the band stays unselected.
    mDelegate.setBandSetting(2, kEqBandOn, 1.0);
    render();
    EXPECT_EQ(mAnalyzer->GetSelectedBand(), -1);

    // A double-click there adds a band on empty space, never edits the band that went.
    mDelegate.setBandSetting(2, kEqBandOn, 0.0);
    doubleClick(place.MW(), place.MH());
    // Integer division by the settings per band gives the band of each sent index.
    for (const auto& [paramIdx, value] : mDelegate.mSent)
      EXPECT_NE(paramIdx / kEqBandSettings, 2) << paramIdx;
    // Leaves every band off and draws a frame, so the next round starts on an empty plot.
    for (int band = 0; band < kNumEqBands; ++band)
      mDelegate.setBandSetting(band, kEqBandOn, 0.0);
    render();
  }
}

// A press at +15 dB over the -3 dB dot's frequency misses the dot, ends the selection and sends
// nothing.
TEST_F(AnalyzerTest, PressOnEmptySpaceEndsTheSelection)
{
  enableBand(4, eqBand::kFilterBell, 300, -3.0);
  render();
  click(xOf(300), yOf(-3.0));
  EXPECT_EQ(mAnalyzer->GetSelectedBand(), 4);
  render();
  click(xOf(300), yOf(15.0));
  EXPECT_EQ(mAnalyzer->GetSelectedBand(), -1);
  EXPECT_TRUE(mDelegate.mSent.empty());
}

TEST_F(AnalyzerTest, WheelTurnsTheSaturationAmountTheOtherWayFromQ)
{
  enableBand(0, eqBand::kFilterBell, 1000, 0.0);
  mDelegate.setBandSetting(0, kEqBandSatOn, 1.0);
  mDelegate.setBandSetting(0, kEqBandSatAmount, 5.0);
  render();
  click(xOf(1000), yOf(0.0));
  render();

  // Hovering first sets the analyzer's hover target to the control, and the assertion confirms it
  // before the wheel turns.
  const auto wheelOver = [&](Analyzer::EBandEditorTarget target) {
    const IRECT r = mAnalyzer->GetBandEditorControl(target)->GetRECT();
    hover(r.MW(), r.MH());
    ASSERT_EQ(mAnalyzer->GetHoverTarget(), target);
    mGraphics->OnMouseWheel(r.MW(), r.MH(), IMouseMod(), 1.f);
  };
  const double q = mDelegate.value(0, kEqBandQ);
  // The same upward wheel step raises Q but lowers the saturation amount from 5.
  wheelOver(Analyzer::kTargetQ);
  EXPECT_GT(mDelegate.value(0, kEqBandQ), q);
  wheelOver(Analyzer::kTargetSatAmount);
  EXPECT_LT(mDelegate.value(0, kEqBandSatAmount), 5.0);
}

// The Q slider must end its press on any release, wherever it lands, and even after the control
// has become disabled.
TEST_F(AnalyzerTest, QSliderGetsItsReleaseAnywhereAndNeverKeepsThePress)
{
  enableBand(0, eqBand::kFilterBell, 1000, 0.0);
  render();
  click(xOf(1000), yOf(0.0));
  render();
  const IRECT slider = mAnalyzer->GetBandEditorControl(Analyzer::kTargetQ)->GetRECT();
  const double q = mDelegate.value(0, kEqBandQ);
  // On the track, above the value text (a press there would open the text entry).
  const float trackX = slider.MW();
  const float trackY = slider.T + 2.f;

  // The release lands far right and up in the plot, outside the slider, yet the slider is no
  // longer pressed.
  drag(trackX, trackY, trackX + 300.f, kPlotT + 5.f);
  EXPECT_GT(mDelegate.value(0, kEqBandQ), q);
  EXPECT_FALSE(mAnalyzer->IsQSliderPressed());

  // The shape loses its Q between press and release: the release still ends the press.
  hover(trackX, trackY);
  mGraphics->OnMouseDown(trackX, trackY, IMouseMod(true));
  EXPECT_TRUE(mAnalyzer->IsQSliderPressed());
  // Tilt takes no Q, so after the next frame the Q control is disabled while it is still pressed.
  mDelegate.setBandSetting(0, kEqBandShape, eqBand::kFilterTilt);
  render();
  EXPECT_TRUE(mAnalyzer->GetBandEditorControl(Analyzer::kTargetQ)->IsDisabled());
  mGraphics->OnMouseUp(trackX, trackY, IMouseMod(true));
  EXPECT_FALSE(mAnalyzer->IsQSliderPressed());
}

} // namespace
} // namespace kl::test

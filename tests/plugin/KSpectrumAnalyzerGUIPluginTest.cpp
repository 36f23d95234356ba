#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "editor/KSpectrumAnalyzerGUI.h"

namespace
{
using namespace kl::test;

constexpr double kRate = 48000.0;

// Where the analyzer draws a frequency and a level: log axis 10 .. 22000 Hz, -20 .. +20 dB.
float ColumnOf(const IRECT& plot, double freq)
{
  return plot.L + plot.W() * static_cast<float>(std::log10(freq / 10.0) / std::log10(2200.0));
}

float RowOf(const IRECT& plot, double dB)
{
  return plot.B - plot.H() * static_cast<float>((dB + 20.0) / 40.0);
}

// Gain of the plug-in at one frequency, from the settled second half of a sine quiet enough
// that the default soft clipper leaves it alone.
double GainAt(EngineHarness& engine, double freq)
{
  const int frames = static_cast<int>(kRate);
  const std::vector<double> tone = sine(freq, kRate, frames, 0.01);
  const EngineHarness::Channels out = engine.process({tone, tone});
  return decibels(peak(out[0], frames / 2) / peak(tone, frames / 2));
}

TEST(KSpectrumAnalyzerGUIPlugin, BandAddedAndDraggedInTheAnalyzerIsHeardInARenderOfTheSavedState)
{
  EditorHarness editor(kRate);
  editor.tick();
  auto& analyzer = *static_cast<KSpectrumAnalyzerGUI*>(editor.tagged(kCtrlTagSpectrum));
  const IRECT plot = analyzer.GetPlotRect();
  const IMouseMod left(true);

  // A double-click on empty space at the 1 kHz column.
  const float x = ColumnOf(plot, 1000.0);
  const float y = RowOf(plot, -12.0);
  editor.ui().OnMouseOver(x, y, IMouseMod());
  editor.ui().OnMouseDown(x, y, left);
  editor.ui().OnMouseUp(x, y, left);
  editor.ui().OnMouseDblClick(x, y, left);
  editor.ui().OnMouseUp(x, y, left);
  EXPECT_EQ(editor.value(EqParam(0, kEqBandOn)), 1.0);
  EXPECT_EQ(editor.value(EqParam(0, kEqBandShape)), eqBand::kFilterBell);
  EXPECT_NEAR(editor.value(EqParam(0, kEqBandFreq)), 1000.0, 3.0);
  EXPECT_EQ(analyzer.GetSelectedBand(), 0);

  // The band's dot up to +6 dB; blocks run meanwhile, as in a playing host.
  editor.play(1000.0, -20.0, 0.1);
  editor.tick();
  const float dotX = ColumnOf(plot, editor.value(EqParam(0, kEqBandFreq)));
  ASSERT_TRUE(analyzer.GetDotRect(0).Contains(dotX, RowOf(plot, 0.0)));
  editor.ui().OnMouseOver(dotX, RowOf(plot, 0.0), IMouseMod());
  editor.drag(dotX, RowOf(plot, 0.0), dotX, RowOf(plot, 6.0));
  EXPECT_NEAR(editor.value(EqParam(0, kEqBandGain)), 6.0, 1e-3);
  EXPECT_NEAR(editor.value(EqParam(0, kEqBandFreq)), 1000.0, 3.0);

  std::vector<uint8_t> state;
  ASSERT_TRUE(editor->HostGetState(state));
  EngineHarness restored(kRate);
  ASSERT_TRUE(restored->HostSetState(state.data(), static_cast<int>(state.size())));
  EXPECT_NEAR(GainAt(restored, 1000.0), 6.0, 0.1);
}

} // namespace

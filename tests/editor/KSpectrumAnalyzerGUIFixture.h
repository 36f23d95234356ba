#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KSpectrumAnalyzerGUI.h"
#include "platform/igraphics/IGraphics.h"
#include "vocabulary/Parameters.h"
#include "support/ColorProbes.h"

namespace kl::test
{

constexpr int kNumBandParams = kNumEqBands * kEqBandSettings;
// The frequency drawn at a column of the plot (411 .. 1020), and the one a pointer column asks
// for: drag and double-click map 10 .. 22050 Hz.
inline double columnFrequency(float x)
{
  return 10.0 * std::pow(2200.0, (x - 411.0) / 609.0);
}
inline double pointerFrequency(float x)
{
  return 10.0 * std::pow(2205.0, (x - 411.0) / 609.0);
}

// Behind the analyzer, so that darkening shows.
constexpr iplug::igraphics::IColor kBackground(255, 60, 60, 60);

// Stands in for the plug-in behind the analyzer: the band parameters with their real ranges,
// six bands that take every edit at once, and a record of the values the editor sent.
class BandDelegate : public iplug::IEditorDelegate
{
public:
  BandDelegate();

  iplug::IParam* GetParam(int paramIdx) override;
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  iplug::igraphics::IGraphics* GetUI() override { return mUI; }

  // A change from outside the editor (automation, preset): parameter, band and open editor.
  void setBandSetting(int band, int setting, double value);
  double value(int band, int setting) { return mParams[band * kEqBandSettings + setting].Value(); }

  std::array<eqBand, kNumEqBands> mBands;
  // Parameter index and plain value of every send, in order.
  std::vector<std::pair<int, double>> mSent;
  iplug::igraphics::IGraphics* mUI = nullptr;

private:
  void applyToBand(int paramIdx);

  std::array<iplug::IParam, kNumBandParams> mParams;
};

// The analyzer where the equalizer page puts it in a 1080 x 600 editor, bound to six bands.
class AnalyzerTest : public ::testing::Test
{
protected:
  static constexpr float kPlotL = 411.f;
  static constexpr float kPlotT = 80.f;
  static constexpr float kPlotR = 1020.f;
  static constexpr float kPlotB = 496.f;

  void SetUp() override;

  // A band switched on with a shape, frequency and gain, as a preset would set it.
  void enableBand(int band, int shape, int freq, double gainDB);
  // One frame after the 20 ms refresh, which marks the analyzer dirty.
  void render()
  {
    mAnalyzer->SetDirty(false);
    mGraphics->RenderFrame();
  }
  void hover(float x, float y);
  void click(float x, float y);
  void doubleClick(float x, float y);
  void drag(float fromX, float fromY, float toX, float toY);
  iplug::igraphics::IColor pixel(float x, float y) const;
  // Where a frequency and a level lie on the plot: log axis 10 .. 22000 Hz, -20 .. +20 dB.
  static float xOf(double freq);
  static float yOf(double dB);
  void savePng(const char* name) const;

  BandDelegate mDelegate;
  std::unique_ptr<iplug::igraphics::IGraphics> mGraphics;
  KSpectrumAnalyzerGUI* mAnalyzer = nullptr;
};

} // namespace kl::test

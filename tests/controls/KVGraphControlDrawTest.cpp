#include "GraphProbe.h"
#include "PlotCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace iplug::igraphics;

namespace
{
using namespace kl::test;

// The plot fills a 720 x 300 canvas; label size 10 puts the plot rectangle at (20, 0, 720, 280).
constexpr float kL = 20, kT = 0, kR = 720, kB = 280;

struct DrawnPlot
{
  PlotCanvas canvas{720, 300};
  GraphProbe& plot;

  explicit DrawnPlot(bool scales, int blockSize = 8192, IVStyle style = plotStyle(10), bool logScaleX = true)
  : plot(canvas.attach(new GraphProbe(IRECT(0, 0, 720, 300), blockSize, 44100, 10, 22000, -120, 0, scales, scales,
                                      logScaleX, style)))
  {
  }

  void Draw(int frames = 1)
  {
    for (int i = 0; i < frames; ++i)
      canvas.graphics.DrawAll();
  }

  void SetAllLevels(float db) { std::fill(plot.mRealtimeValues.begin(), plot.mRealtimeValues.end(), db); }
};

double LevelY(double db)
{
  return kB - (kB - kT) * (db + 120) / 120;
}

double FrequencyX(double hz)
{
  return kL + (kR - kL) * std::log10(hz / 10) / std::log10(2200.0);
}

TEST(KVGraphControlDrawTest, CoefficientsFollowTheFrameRateAndIntegration)
{
  DrawnPlot d(false);
  d.Draw();
  EXPECT_NEAR(d.plot.mAttackCoeff, 0.32919, 1e-5);
  EXPECT_NEAR(d.plot.mReleaseCoeff, 0.89484, 1e-5); // 150 ms, not 150 / 1000 = 0 s
  d.plot.SetIntegration(1000);
  d.Draw();
  EXPECT_NEAR(d.plot.mReleaseCoeff, 0.98347, 1e-5);
  d.plot.SetIntegration(0);
  d.Draw();
  EXPECT_EQ(d.plot.mReleaseCoeff, 0.0);
}

// The drawn height rises as f (1 - a^N) towards a level at fraction f, then falls as
// h r^M once the level drops to the bottom, one step per drawn frame.
TEST(KVGraphControlDrawTest, DrawnHeightRisesAndFallsOncePerFrame)
{
  DrawnPlot d(false);
  const double attack = std::exp(-1 / (0.015 * 60));
  const double release = std::exp(-1 / (0.150 * 60));
  for (int n : {1, 2, 5})
  {
    DrawnPlot fresh(false);
    fresh.SetAllLevels(-60);
    fresh.Draw(n);
    EXPECT_NEAR(fresh.plot.mDisplayValues[100], 0.5 * (1 - std::pow(attack, n)), 1e-6) << n << " frames";
  }
  d.SetAllLevels(-60);
  d.Draw(60);
  const double top = d.plot.mDisplayValues[100];
  EXPECT_NEAR(top, 0.5, 1e-6);
  d.SetAllLevels(-120);
  int drawn = 0;
  for (int m : {1, 10, 30})
  {
    d.Draw(m - drawn);
    drawn = m;
    EXPECT_NEAR(d.plot.mDisplayValues[100], top * std::pow(release, m), 1e-5) << m << " frames";
  }
}

// Levels that are not numbers read as silence on either axis: no column is left on NaN and the
// next frame's level rises there as after silence.
TEST(KVGraphControlDrawTest, NonFiniteLevelsReadAsSilence)
{
  const double attack = std::exp(-1 / (0.015 * 60));
  for (const bool logScaleX : {false, true})
  {
    SCOPED_TRACE(logScaleX ? "logarithmic axis" : "linear axis");
    DrawnPlot d(false, 8, plotStyle(10), logScaleX);
    d.plot.SetSampleRate(44100);
    std::vector<double> broken{std::nan(""), HUGE_VAL, std::nan(""), -HUGE_VAL, HUGE_VAL, std::nan(""), HUGE_VAL,
                               std::nan("")};
    d.plot.SetBlockData(broken.data(), true);
    d.Draw(3);
    for (std::size_t i = 0; i + 1 < 699; ++i)
      ASSERT_EQ(d.plot.mDisplayValues[i], 0.f) << i;
    for (const float peak : d.plot.mPeakValues)
      ASSERT_EQ(peak, kMinusInf);

    std::vector<double> level(8, -60.0);
    d.plot.SetBlockData(level.data(), true);
    d.Draw(2);
    for (std::size_t i = 0; !logScaleX && i + 1 < 699; ++i)
      ASSERT_NEAR(d.plot.mDisplayValues[i], 0.5 * (1 - attack * attack), 1e-6) << i;
  }
}

TEST(KVGraphControlDrawTest, LevelsBelowTheAxisAreRaisedToItsMinimum)
{
  DrawnPlot d(false);
  d.Draw();
  for (std::size_t i = 0; i + 1 < 699; ++i)
    EXPECT_EQ(d.plot.mRealtimeValues[i], -120.f) << i;
}

// A settled real-time level of -60 dB fills the plot up to half its height.
TEST(KVGraphControlDrawTest, RealtimeFillReachesTheLevelsHeight)
{
  DrawnPlot d(false);
  d.SetAllLevels(-60);
  d.Draw(60);
  d.canvas.save("graph_realtime_fill");
  const int y = static_cast<int>(LevelY(-60));
  for (int x : {100, 360, 650})
  {
    EXPECT_TRUE(isGreen(d.canvas.pixel(x, y + 2))) << x;
    EXPECT_TRUE(d.canvas.isBlack(x, y - 2)) << x;
  }
}

// A -12 dB peak at the column of 1 kHz draws a spike whose tip sits at the level's height.
// Peaks of exactly 0 dB and below the axis lie on the bottom edge.
TEST(KVGraphControlDrawTest, PeakSitsWhereItsLevelSays)
{
  struct Case
  {
    float peakDb;
    double tipY;
  };
  for (const Case c : {Case{-12, LevelY(-12)}, Case{-90, LevelY(-90)}, Case{0, kB}, Case{-130, kB}})
  {
    DrawnPlot d(false);
    d.plot.ShowRealtimeValues(false);
    const int column = static_cast<int>(std::lround(FrequencyX(1000) - kL));
    d.plot.mPeakValues[static_cast<std::size_t>(column)] = c.peakDb;
    d.Draw();
    if (c.peakDb == -12)
      d.canvas.save("graph_peak_spike");
    int tip = -1;
    int tipX = -1;
    for (int y = 0; y < 300 && tip < 0; ++y)
      for (int x = 21; x < 719; ++x)
        if (isRed(d.canvas.pixel(x, y)))
        {
          tip = y;
          tipX = x;
          break;
        }
    if (c.tipY >= kB)
    {
      EXPECT_TRUE(tip < 0 || tip >= kB - 2) << c.peakDb << " dB drew up to row " << tip;
      continue;
    }
    EXPECT_NEAR(tip, c.tipY, 1.5) << c.peakDb << " dB";
    EXPECT_NEAR(tipX, FrequencyX(1000), 1.5) << c.peakDb << " dB";
  }
}

// -120 ... 0 dB with a line every 10 dB: 13 lines at (int)(k x 280 / 12), across the control.
TEST(KVGraphControlDrawTest, LevelGridStandsAtItsComputedRows)
{
  DrawnPlot d(true);
  d.plot.SetYinterval(10);
  d.plot.ShowRealtimeValues(false);
  d.plot.ShowPeakValues(false);
  d.Draw();
  d.canvas.save("graph_scale");
  for (int k = 0; k <= 12; ++k)
  {
    const int y = static_cast<int>(kT + k / 12.0 * (kB - kT));
    const int x = 300;
    EXPECT_TRUE(isGray(d.canvas.pixel(x, y)) || isGray(d.canvas.pixel(x, y - 1))) << "line " << k;
    if (k < 12)
    {
      EXPECT_TRUE(d.canvas.isBlack(x, y + 8)) << "between lines " << k << " and " << k + 1;
    }
  }
}

// With no interval every dB gets a line: 121 on a 120 dB axis (a tall plot keeps them apart).
TEST(KVGraphControlDrawTest, LevelGridWithoutIntervalDrawsOneLinePerDb)
{
  PlotCanvas canvas(720, 1240);
  auto& plot = canvas.attach(new GraphProbe(IRECT(0, 0, 720, 1240), -1, 44100, 10, 22000, -120, 0, false, true, true,
                                           plotStyle(10)));
  canvas.graphics.DrawAll();
  EXPECT_EQ(plot.mPlotRect.H(), 1220.f);
  EXPECT_EQ(countRuns(litRows(canvas, 400, 0, 1230)), 121);
}

// A level range below the interval (or below 1 dB) leaves a single line at the top; level
// highlights need a whole-dB range to be placed.
TEST(KVGraphControlDrawTest, LevelGridOfLessThanOneIntervalDrawsTheTopLine)
{
  struct Case
  {
    float minY;
    float interval;
    int highlightRow;
  };
  for (const Case c : {Case{-5, 10, 180}, Case{-0.5f, 0, -1}, Case{0, 0, -1}})
  {
    PlotCanvas canvas(720, 300);
    auto& plot = canvas.attach(new GraphProbe(IRECT(0, 0, 720, 300), -1, 44100, 10, 22000, c.minY, 0, false, true,
                                             true, plotStyle(10)));
    plot.SetYinterval(c.interval);
    plot.AddHighlightY(-3);
    canvas.graphics.DrawAll();
    const std::vector<int> rows = litRows(canvas, 400, 0, 300);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.front(), 1) << c.minY;
    EXPECT_EQ(countRuns(rows), c.highlightRow < 0 ? 1 : 2) << c.minY;
    if (c.highlightRow >= 0)
    {
      EXPECT_TRUE(isRed(canvas.pixel(400, c.highlightRow)) || isRed(canvas.pixel(400, c.highlightRow - 1)));
    }
  }
}

// Decade lines of the 10 ... 22000 Hz axis stand at round(L + W x ratio); 30000 Hz is skipped.
TEST(KVGraphControlDrawTest, FrequencyGridStandsAtTheDecades)
{
  DrawnPlot d(true, -1);
  d.plot.SetYinterval(1000);
  d.Draw();
  for (double hz : {100.0, 1000.0, 10000.0, 20000.0, 50.0, 500.0})
  {
    const int x = static_cast<int>(std::lround(FrequencyX(hz)));
    EXPECT_TRUE(isGray(d.canvas.pixel(x, 150)) || isGray(d.canvas.pixel(x - 1, 150))) << hz;
    EXPECT_TRUE(d.canvas.isBlack(x + 4, 150)) << hz;
  }
}

TEST(KVGraphControlDrawTest, NoBlockSizeDrawsTheGridOnly)
{
  DrawnPlot d(true, -1);
  d.plot.SetYinterval(10);
  d.SetAllLevels(-10);
  d.plot.mPeakValues.assign(d.plot.mPeakValues.size(), -20.f);
  d.Draw();
  for (int x = 21; x < 719; ++x)
    for (int y = 1; y < 279; ++y)
    {
      const IColor c = d.canvas.pixel(x, y);
      ASSERT_FALSE(isGreen(c) || isRed(c)) << x << ", " << y;
    }
  // The frame around the control is the curves' companion: absent too.
  EXPECT_TRUE(d.canvas.isBlack(719, 150));
}

TEST(KVGraphControlDrawTest, FrameSurroundsTheControlWhenTheStyleAsksForIt)
{
  DrawnPlot framed(false);
  framed.Draw();
  EXPECT_TRUE(isGray(framed.canvas.pixel(719, 150)));
  EXPECT_TRUE(isGray(framed.canvas.pixel(360, 0)));
  DrawnPlot bare(false, 8192, plotStyle(10).WithDrawFrame(false));
  bare.Draw();
  EXPECT_TRUE(bare.canvas.isBlack(719, 150));
}

// The read-out shows the frequency and level under the pointer: the plot's left edge reads
// 10Hz (9.998 rounded), its top 0.0dB and its middle -60.0dB; on the right or bottom edge, or
// left of the plot, the pointer is outside and nothing is written.
TEST(KVGraphControlDrawTest, ReadOutShowsFrequencyAndLevelUnderThePointer)
{
  auto hz = [](int x) { return std::to_string(std::lround(columnHz(x - kL, 10, 22000, 700))) + "Hz"; };
  struct Case
  {
    float x, y;
    std::string frequency;
    std::string level;
  };
  const Case cases[] = {
    {kL, kT, "10Hz", "0.0dB"},
    {kL + 0.9f, (kT + kB) / 2, "10Hz", "-60.0dB"},
    {439, kB - 1, hz(439), "-119.6dB"},
    {kR - 1, 70, hz(719), "-30.0dB"},
    {kR, 70, "", ""},
    {300, kB, "", ""},
    {kL - 1, 70, "", ""},
  };
  DrawnPlot d(false, -1);
  d.plot.ShowReadOut(true);
  for (const Case& c : cases)
  {
    std::strcpy(d.plot.mReadOutFreqText, "");
    std::strcpy(d.plot.mReadOutLevelText, "");
    d.plot.OnMouseOver(c.x, c.y, IMouseMod());
    d.Draw();
    EXPECT_EQ(d.plot.mReadOutFreqText, c.frequency) << c.x << ", " << c.y;
    EXPECT_EQ(d.plot.mReadOutLevelText, c.level) << c.x << ", " << c.y;
  }
  // The stored point outlives the pointer leaving the plot.
  d.canvas.graphics.EnableMouseOver(true);
  d.canvas.graphics.OnMouseOver(kL, kT, IMouseMod());
  d.canvas.graphics.OnMouseOut();
  std::strcpy(d.plot.mReadOutFreqText, "");
  d.Draw();
  EXPECT_STREQ(d.plot.mReadOutFreqText, "10Hz");
}

// While the button is held on a plot that shows the read-out, the whole plot vanishes.
TEST(KVGraphControlDrawTest, PressHidesAPlotShowingTheReadOut)
{
  for (bool readOut : {true, false})
  {
    DrawnPlot d(true, -1);
    d.plot.SetYinterval(10);
    d.plot.ShowReadOut(readOut);
    const int gridY = static_cast<int>(kT + 1 / 12.0 * (kB - kT));
    auto gridShows = [&] {
      d.Draw();
      return isGray(d.canvas.pixel(300, gridY)) || isGray(d.canvas.pixel(300, gridY - 1));
    };
    EXPECT_TRUE(gridShows());
    d.canvas.graphics.OnMouseDown(300, 100, IMouseMod(true, false, false, false, false));
    EXPECT_EQ(gridShows(), !readOut) << readOut;
    d.canvas.graphics.OnMouseUp(300, 100, IMouseMod(true, false, false, false, false));
    EXPECT_TRUE(gridShows()) << readOut;
  }
}

// A look at the whole plot: scale, a spectrum with its peaks and the read-out.
TEST(KVGraphControlDrawTest, SpectrumRendersForInspection)
{
  DrawnPlot d(true);
  d.plot.SetYinterval(10);
  d.plot.SetSampleRate(44100);
  d.plot.ShowReadOut(true);
  d.canvas.graphics.EnableMouseOver(true);
  d.canvas.graphics.OnMouseOver(400, 100, IMouseMod());
  std::vector<double> frame(8192);
  for (std::size_t k = 0; k < frame.size(); ++k)
  {
    const double hz = k * 44100.0 / 16384;
    frame[k] = -30 - 10 * std::log10(1 + hz / 200) + (k == 372 ? 18 : 0);
  }
  d.plot.SetBlockData(frame.data(), true);
  d.Draw(30);
  d.canvas.save("graph_spectrum");
  EXPECT_TRUE(isGreen(d.canvas.pixel(static_cast<int>(FrequencyX(1000)), static_cast<int>(LevelY(-80)))));
}

} // namespace

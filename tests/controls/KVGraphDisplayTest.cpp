#include "controls/KVGraphDisplay.h"

#include "PlotCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace iplug::igraphics;

namespace
{
using namespace kl::test;

class DisplayProbe : public KVGraphDisplay
{
public:
  using KVGraphDisplay::KVGraphDisplay;
  using KVGraphDisplay::mHighlightX;
  using KVGraphDisplay::mPlotRect;
  using KVGraphDisplay::mXPoints;
  using KVGraphDisplay::mYPoints;
  using KVGraphDisplay::PlacePoints;
};

// Label size 12: the plot rectangle is inset by 24 on the left, the right and the bottom.
DisplayProbe* MakeDisplay(float plotHeight, int blockSize, bool logScale, float minY = -100, float maxY = 0,
                          float minX = 10, float maxX = 22000)
{
  return new DisplayProbe(IRECT(0, 0, 648, plotHeight + 24), blockSize, 44100, minX, maxX, minY, maxY, true, true,
                          logScale, plotStyle(12), false);
}

TEST(KVGraphDisplayTest, ValuesBecomeHeightsOnTheLevelAxis)
{
  std::unique_ptr<DisplayProbe> display(MakeDisplay(300, 5, false));
  EXPECT_EQ(display->mPlotRect, IRECT(24, 0, 624, 300));
  const double linear[] = {1.0, 0.001, 0.0, -0.1, 1e-9};
  display->SetBlockData(linear, false);
  const float expected[] = {1.f, 0.4f, 0.f, 0.8f, 0.f};
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_NEAR(display->mYPoints[i], expected[i], 1e-6) << i;
  EXPECT_EQ(linear[1], 0.001); // the caller's array is left alone

  const double db[] = {6.0, -50.0, -100.0, -std::numeric_limits<double>::infinity(), -300.0};
  display->SetBlockData(db, true);
  const float expectedDb[] = {1.06f, 0.5f, 0.f, 0.f, 0.f};
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_NEAR(display->mYPoints[i], expectedDb[i], 1e-6) << i;
}

// 8192 points at 44100 Hz: bins are 2 Hz apart (integer division), so point 5 stands at 10 Hz
// on the left edge, point 1 left of it, point 0 at minus infinity. Without a rate every point
// lies at minus infinity.
TEST(KVGraphDisplayTest, LogarithmicPointsStandAtTheirBinFrequencies)
{
  std::unique_ptr<DisplayProbe> display(MakeDisplay(300, 8192, true));
  display->PlacePoints();
  for (float x : display->mXPoints)
    EXPECT_EQ(x, -std::numeric_limits<float>::infinity());
  display->SetSampleRate(44100);
  display->PlacePoints();
  const double span = std::log(22000.f) - std::log(10.0);
  EXPECT_EQ(display->mXPoints[0], -std::numeric_limits<float>::infinity());
  EXPECT_NEAR(display->mXPoints[1], (std::log(2.0) - std::log(10.0)) / span, 1e-6);
  EXPECT_NEAR(display->mXPoints[5], 0.0, 1e-7);
  EXPECT_NEAR(display->mXPoints[5000], (std::log(10000.0) - std::log(10.0)) / span, 1e-6);
}

// Two points sit on the plot's edges; one point (0 / 0) at the left edge; none at all is fine.
TEST(KVGraphDisplayTest, LinearPointsSpreadAcrossThePlot)
{
  struct Case
  {
    int blockSize;
    std::vector<float> positions;
  };
  for (const Case& c : {Case{2, {0, 1}}, Case{5, {0, 0.25f, 0.5f, 0.75f, 1}}, Case{1, {0}}, Case{0, {}}})
  {
    std::unique_ptr<DisplayProbe> display(MakeDisplay(300, c.blockSize, false));
    display->PlacePoints();
    EXPECT_EQ(display->mXPoints, c.positions) << c.blockSize;
  }
}

TEST(KVGraphDisplayTest, SetBlockSizeReplacesBothRows)
{
  std::unique_ptr<DisplayProbe> display(MakeDisplay(300, 4, false));
  const double values[] = {0, 0, 0, 0};
  display->SetBlockData(values, true);
  display->SetBlockSize(6);
  EXPECT_EQ(display->mYPoints, std::vector<float>(6, 0.f));
  EXPECT_EQ(display->mXPoints, std::vector<float>(6, 0.f));
  display->SetBlockSize(-1);
  EXPECT_TRUE(display->mYPoints.empty());
}

// -100 ... 0 dB on a plot 300 high with labels of 12: one line per dB would be 3 px apart,
// under 12 + 4, so 18 divisions fit: 19 lines 16.7 px apart. 2000 px high gives one per dB.
TEST(KVGraphDisplayTest, LevelGridSpacesItsLinesByTheLabelHeight)
{
  {
    PlotCanvas canvas(648, 324);
    canvas.attach(MakeDisplay(300, 0, false));
    canvas.graphics.DrawAll();
    canvas.save("graph_display_grid");
    const std::vector<int> rows = litRows(canvas, 300, 0, 302);
    EXPECT_EQ(countRuns(rows), 19);
    for (int k = 0; k <= 18; ++k)
    {
      const int y = static_cast<int>(k / 18.0 * 300);
      EXPECT_TRUE(isGray(canvas.pixel(300, y)) || isGray(canvas.pixel(300, y - 1))) << k;
    }
  }
  {
    PlotCanvas canvas(648, 2024);
    canvas.attach(MakeDisplay(2000, 0, false));
    canvas.graphics.DrawAll();
    EXPECT_EQ(countRuns(litRows(canvas, 300, 0, 2002)), 101);
  }
}

// A level range under 1 dB, or equal ends, leaves the top line only and flat points.
TEST(KVGraphDisplayTest, LevelRangeUnderOneDbDrawsTheTopLine)
{
  for (float minY : {-0.5f, 0.f})
  {
    PlotCanvas canvas(648, 324);
    auto& display = canvas.attach(MakeDisplay(300, 3, false, minY, 0));
    display.AddHighlightY(-1);
    const double values[] = {-0.25, 0, 3};
    display.SetBlockData(values, true);
    for (float y : display.mYPoints)
      EXPECT_TRUE(std::isfinite(y)) << minY;
    canvas.graphics.DrawAll();
    const std::vector<int> rows = litRows(canvas, 300, 0, 290);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.front(), 1) << minY;
  }
}

// An x range wider than the plot in pixels gives a grid step of 0: one line at the left edge.
TEST(KVGraphDisplayTest, LinearGridWithAZeroStepDrawsOneLine)
{
  PlotCanvas canvas(648, 324);
  auto& display = canvas.attach(MakeDisplay(300, 0, false, -100, 0, 0, 22050));
  display.AddHighlightX(11025);
  canvas.graphics.DrawAll();
  // Between two level lines (150 and 166).
  const int y = 158;
  EXPECT_TRUE(isGray(canvas.pixel(24, y)) || isGray(canvas.pixel(23, y)));
  for (int x = 26; x < 320; ++x)
    ASSERT_TRUE(canvas.isBlack(x, y)) << x;
  // The highlight stands halfway across the control.
  EXPECT_TRUE(isRed(canvas.pixel(324, y)) || isRed(canvas.pixel(323, y)));
}

// Three points at -50 dB on a -100 ... 0 dB axis: a level curve at half the plot's height.
TEST(KVGraphDisplayTest, CurveSitsAtItsLevel)
{
  PlotCanvas canvas(648, 324);
  auto& display = canvas.attach(new DisplayProbe(IRECT(0, 0, 648, 324), 3, 44100, 10, 22000, -100, 0, false, false,
                                                 false, plotStyle(12).WithDrawFrame(false), false));
  const double values[] = {-50, -50, -50};
  display.SetBlockData(values, true);
  canvas.graphics.DrawAll();
  canvas.save("graph_display_curve");
  for (int x : {100, 324, 600})
  {
    EXPECT_TRUE(isGreen(canvas.pixel(x, 150))) << x;
    EXPECT_TRUE(canvas.isBlack(x, 145)) << x;
    EXPECT_TRUE(canvas.isBlack(x, 155)) << x;
  }
}

// Block size 0 on a logarithmic axis used to divide by zero when placing the points.
TEST(KVGraphDisplayTest, EmptyLogarithmicDisplayDraws)
{
  PlotCanvas canvas(648, 324);
  auto& display = canvas.attach(MakeDisplay(300, 0, true));
  display.SetSampleRate(44100);
  canvas.graphics.DrawAll();
  EXPECT_TRUE(display.mXPoints.empty());
}

} // namespace

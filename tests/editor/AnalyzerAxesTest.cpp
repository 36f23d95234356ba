/*
 * Checks the equalizer plot's axes against hand-worked positions. Frequencies map on a log scale
 * from 10 Hz at x 411 to 22000 Hz at x 1020, and levels map linearly from +20 dB at y 80 to -20 dB
 * at y 496. The pointer's mapping back to frequency and gain is checked separately.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "editor/AnalyzerAxes.h"

using iplug::igraphics::IRECT;

namespace
{
// The equalizer page's plot.
const AnalyzerAxes kAxes(IRECT(411.f, 80.f, 1020.f, 496.f), 10.0, 22000.0, -20.0, 20.0);

TEST(AnalyzerAxes, DrawingPutsFrequenciesAndLevelsWhereThePlotSays)
{
  // 1000 Hz lies log10(100)/log10(2200) ≈ 0.598 of the 609-pixel width right of 411, which gives
  // about 775.42.
  EXPECT_NEAR(kAxes.FrequencyToX(1000), 775.424, 1e-3);
  EXPECT_NEAR(kAxes.FrequencyToX(100), 593.23, 1e-2);
  // 6 dB is 26/40 of the 416-pixel height up from 496: 496 − 270.4 = 225.6.
  EXPECT_NEAR(kAxes.LevelToY(6.0), 225.6, 1e-3);
  EXPECT_FLOAT_EQ(kAxes.LevelToY(0.0), 288.f);
  EXPECT_FLOAT_EQ(kAxes.LevelToY(20.0), 80.f);
  // Below the range and -inf sit on the bottom edge; above it there is no clamp.
  EXPECT_FLOAT_EQ(kAxes.LevelToY(-35.0), 496.f);
  EXPECT_FLOAT_EQ(kAxes.LevelToY(-std::numeric_limits<double>::infinity()), 496.f);
  // 30 dB is 50/40 of the height up, which is 520 pixels, so y lands above the plot at −24.
  EXPECT_FLOAT_EQ(kAxes.LevelToY(30.0), -24.f);
  EXPECT_TRUE(std::isnan(kAxes.LevelToY(std::numeric_limits<double>::quiet_NaN())));

  EXPECT_NEAR(kAxes.ColumnFrequency(411), 9.998, 1e-3);
  EXPECT_NEAR(kAxes.ColumnFrequency(1020), 22000.0, 22.0);
  // Column 775 is 0.424 pixels left of 1000 Hz, and each pixel spans a factor of 2200^(1/609),
  // which gives this expected frequency.
  EXPECT_NEAR(kAxes.ColumnFrequency(775), 1000.0 * std::pow(2200.0, -0.424 / 609.0), 0.5);
}

TEST(AnalyzerAxes, PointerMapsOverTheWiderDragRange)
{
  EXPECT_NEAR(kAxes.PointerFrequency(411.f), 9.998, 1e-3);
  EXPECT_NEAR(kAxes.PointerFrequency(1019.f), 21775.0, 1.0);
  // A dot dragged at its own column lands a little higher than it is drawn.
  EXPECT_NEAR(kAxes.PointerFrequency(static_cast<float>(kAxes.FrequencyToX(1000))), 1001.4, 0.3);

  EXPECT_DOUBLE_EQ(kAxes.PointerGain(80.f), 20.0);
  EXPECT_DOUBLE_EQ(kAxes.PointerGain(288.f), 0.0);
  EXPECT_DOUBLE_EQ(kAxes.PointerGain(496.f), -20.0);
}

TEST(AnalyzerAxes, NewBandShapeThresholdsFallOnTheirColumns)
{
  // A column paired with the frequency the pointer must first reach at that column.
  struct Case
  {
    float column;
    float threshold;
  };
  for (const Case c : {Case{565.f, 70.f}, Case{648.f, 200.f}, Case{903.f, 5000.f}, Case{958.f, 10000.f},
                       Case{1013.f, 20000.f}})
  {
    SCOPED_TRACE(c.threshold);
    // One column to the left must still read below the threshold and the column itself at or above
    // it, so the boundary falls exactly on that column.
    EXPECT_LT(kAxes.PointerFrequency(c.column - 1.f), c.threshold);
    EXPECT_GE(kAxes.PointerFrequency(c.column), c.threshold);
  }
}
} // namespace

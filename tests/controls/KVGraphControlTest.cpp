#include "GraphProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <numbers>
#include <vector>

using namespace iplug::igraphics;

namespace
{
using namespace kl::test;

const double kBandCentres[] = {20,   25,   31.5, 40,   50,   63,   80,    100,   125,   160,   200,
                               250,  315,  400,  500,  635,  800,  1000,  1250,  1600,  2000,  2500,
                               3150, 4000, 5000, 6350, 8000, 10000, 12000, 16000, 20000};

// A plot whose columns are exactly `width` wide: label size 10 moves the left edge 20 px in.
GraphProbe* MakePlot(float width, float minX = 10.f, float maxX = 22000.f, bool logScale = true, int blockSize = 8192)
{
  return new GraphProbe(IRECT(0, 0, 20 + width, 300), blockSize, 44100, minX, maxX, -120, 0, true, true, logScale,
                        DEFAULT_STYLE.WithLabelText(IText(10.f)));
}

// Response in dB of the 0 dB-peak band-pass of the band table (its bandwidth acts as a Q of 1/3)
// at a whole-Hz frequency, straight from the biquad's transfer function at 96 kHz.
double BandResponseDb(double centre, double hz)
{
  const double w0 = 2 * std::numbers::pi * static_cast<float>(centre) / 96000.0;
  const double alpha = std::sin(w0) / (2 * 0.3333333333333333);
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hz / 96000.0);
  const std::complex<double> h = alpha * (1.0 - z1 * z1) / ((1 + alpha) - 2 * std::cos(w0) * z1 + (1 - alpha) * z1 * z1);
  return 20 * std::log10(std::abs(h));
}

std::vector<double> BinIndexFrame(int size)
{
  std::vector<double> frame(static_cast<std::size_t>(size));
  for (int k = 0; k < size; ++k)
    frame[static_cast<std::size_t>(k)] = -k;
  return frame;
}

TEST(KVGraphControlTest, ConstructionSetsRowsGeometryAndTables)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700));
  EXPECT_EQ(plot->mPlotRect, IRECT(20, 0, 720, 280));
  ASSERT_EQ(plot->columns(), 700);
  for (int i = 0; i < 700; ++i)
  {
    EXPECT_EQ(plot->mRealtimeValues[static_cast<std::size_t>(i)], kMinusInf);
    EXPECT_EQ(plot->mPeakValues[static_cast<std::size_t>(i)], kMinusInf);
    EXPECT_EQ(plot->mDisplayValues[static_cast<std::size_t>(i)], 0.f);
  }
  // The tables map the axis ends onto the plot's edges, within the fast logarithm's error.
  EXPECT_NEAR(plot->mFreqToXLookup[10], 20, 0.05);
  EXPECT_NEAR(plot->mFreqToXLookup[22000], 720, 0.05);
  EXPECT_NEAR(plot->mXToFreqLookup[20], 9.998, 1e-3);
  EXPECT_NEAR(plot->mXToFreqLookup[720], 22000, 22000 * 2e-4);
  // One decade of the 10 ... 22000 Hz axis is 700 / log10(2200) = 204.9 px wide.
  EXPECT_NEAR(plot->mFreqToXLookup[1000] - plot->mFreqToXLookup[100], 700 / std::log10(2200.0), 0.1);
  EXPECT_TRUE(plot->mBandResponses.empty());
}

// 88200 Hz and 8192 magnitudes: bins are 5.38330078125 Hz apart. Column 0 (9.998 Hz) takes
// bin 2, columns 1 to 6 fall into bin 2 as well and stay empty, column 7 takes bin 3.
TEST(KVGraphControlTest, ColumnsTakeTheFirstBinAtOrAboveTheirFrequency)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700));
  plot->SetSampleRate(88200);
  const std::vector<double> frame = BinIndexFrame(8192);
  plot->mapOnly(frame.data());
  const auto& row = plot->mRealtimeValues;
  EXPECT_EQ(row[0], -2.f);
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(row[static_cast<std::size_t>(i)], kMinusInf) << i;
  EXPECT_EQ(row[7], -3.f);

  const double binWidth = 88200 * 0.5 / 8192;
  int previousBin = 0;
  for (int i = 0; i < 700; ++i)
  {
    if (row[static_cast<std::size_t>(i)] == kMinusInf)
      continue;
    const int bin = static_cast<int>(-row[static_cast<std::size_t>(i)]);
    const double hz = columnHz(i, 10, 22000, 700);
    EXPECT_GT(bin, previousBin) << "column " << i;
    EXPECT_EQ(bin, static_cast<int>(std::ceil(hz / binWidth))) << "column " << i;
    previousBin = bin;
  }
  // At the top a column skips the bins between it and its neighbour.
  EXPECT_EQ(previousBin, static_cast<int>(std::ceil(columnHz(699, 10, 22000, 700) / binWidth)));
}

// A frame is never read past its last magnitude: without a rate, at 32 kHz (the axis goes
// above the Nyquist frequency) and for frames shorter than the axis needs, the columns beyond
// the last bin stay empty. ASan sees any read past the exactly sized frames.
TEST(KVGraphControlTest, BinsBeyondTheFrameLeaveColumnsEmpty)
{
  struct Case
  {
    int rate;
    int blockSize;
  };
  for (const Case c : {Case{0, 8192}, Case{32000, 8192}, Case{44100, 100}, Case{8000, 16}, Case{44100, 1}})
  {
    std::unique_ptr<GraphProbe> plot(MakePlot(700, 10, 22000, true, c.blockSize));
    if (c.rate > 0)
      plot->SetSampleRate(c.rate);
    const std::vector<double> frame = BinIndexFrame(c.blockSize);
    plot->mapOnly(frame.data());
    const double lastBinHz = (c.blockSize - 1) * (c.rate * 0.5 / c.blockSize);
    int mapped = 0;
    for (int i = 0; i < 700; ++i)
    {
      if (plot->mRealtimeValues[static_cast<std::size_t>(i)] == kMinusInf)
        continue;
      ++mapped;
      EXPECT_LE(-plot->mRealtimeValues[static_cast<std::size_t>(i)], c.blockSize - 1);
      EXPECT_LE(columnHz(i, 10, 22000, 700), lastBinHz);
    }
    EXPECT_EQ(mapped > 0, c.rate > 0 && c.blockSize > 2) << c.rate << " Hz, " << c.blockSize << " bins";

    std::vector<double> loud(static_cast<std::size_t>(c.blockSize), -20.0);
    plot->SetBlockData(loud.data(), true);
  }
}

TEST(KVGraphControlTest, ThirtyTwoKilohertzLeavesTheTopOfTheAxisEmpty)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700));
  plot->SetSampleRate(32000);
  std::vector<double> frame(8192, -30.0);
  plot->mapOnly(frame.data());
  const int column16k = centreColumn(16000, 10, 22000, 700);
  EXPECT_EQ(plot->mRealtimeValues[static_cast<std::size_t>(column16k - 1)], -30.f);
  for (int i = column16k + 1; i < 700; ++i)
    EXPECT_EQ(plot->mRealtimeValues[static_cast<std::size_t>(i)], kMinusInf) << i;
}

// One bin at 0 dB near 1 kHz: each band's level is that bin seen through the band's filter,
// written at the band's centre column; the spline then passes through every band level and
// starts at -120 dB in column 0. The bin's own column keeps its raw level as the peak.
TEST(KVGraphControlTest, OneBinIsSmoothedIntoBandLevelsAndASpline)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700));
  plot->SetSampleRate(44100);
  const std::vector<double> index = BinIndexFrame(8192);
  plot->mapOnly(index.data());
  int column = centreColumn(1000, 10, 22000, 700);
  while (plot->mRealtimeValues[static_cast<std::size_t>(column)] == kMinusInf)
    ++column;
  const auto bin = static_cast<std::size_t>(-plot->mRealtimeValues[static_cast<std::size_t>(column)]);
  std::vector<double> frame(8192, kMinusInf);
  frame[bin] = 0.0;
  const double wholeHz = std::trunc(columnHz(column, 10, 22000, 700));

  plot->mapAndSmooth(frame.data());
  std::vector<int> bandColumns;
  for (double centre : kBandCentres)
  {
    const int c = centreColumn(centre, 10, 22000, 700);
    bandColumns.push_back(c);
    EXPECT_NEAR(plot->mRealtimeValues[static_cast<std::size_t>(c)], BandResponseDb(centre, wholeHz), 1e-4)
      << centre << " Hz band";
  }
  for (int i = 0; i < 700; ++i)
  {
    if (std::find(bandColumns.begin(), bandColumns.end(), i) == bandColumns.end())
    {
      EXPECT_EQ(plot->mRealtimeValues[static_cast<std::size_t>(i)], kMinusInf) << i;
    }
  }

  plot->SetBlockData(frame.data(), true);
  EXPECT_EQ(plot->mRealtimeValues[0], -120.f);
  for (std::size_t b = 0; b < bandColumns.size(); ++b)
    EXPECT_NEAR(plot->mRealtimeValues[static_cast<std::size_t>(bandColumns[b])],
                BandResponseDb(kBandCentres[b], wholeHz), 1e-4);
  EXPECT_LT(plot->mRealtimeValues[static_cast<std::size_t>(column)], 0.f);
  EXPECT_EQ(plot->mPeakValues[static_cast<std::size_t>(column)], 0.f);
  for (int i = 0; i < 700; ++i)
    EXPECT_GE(plot->mPeakValues[static_cast<std::size_t>(i)], plot->mRealtimeValues[static_cast<std::size_t>(i)]);
}

// On a plot 20 columns wide every column takes a bin of its own and several centres share a
// column; the band that comes last in the list is the one kept there.
TEST(KVGraphControlTest, LaterBandOverwritesEarlierOnTheSameColumn)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(20));
  plot->SetSampleRate(44100);
  std::vector<double> frame(8192, -40.0);
  plot->mapOnly(frame.data());
  for (float v : plot->mRealtimeValues)
    ASSERT_EQ(v, -40.f);
  plot->mapAndSmooth(frame.data());

  std::vector<double> expected(20, kMinusInf);
  int shared = 0;
  for (double centre : kBandCentres)
  {
    const auto c = static_cast<std::size_t>(centreColumn(centre, 10, 22000, 20));
    if (c >= expected.size())
      continue;
    shared += expected[c] > kMinusInf;
    expected[c] = kMinusInf;
    for (int j = 0; j < 20; ++j)
      expected[c] = std::max(expected[c], -40.0 + BandResponseDb(centre, std::trunc(columnHz(j, 10, 22000, 20))));
  }
  ASSERT_GT(shared, 5);
  for (std::size_t c = 0; c < expected.size(); ++c)
  {
    if (expected[c] == kMinusInf)
      EXPECT_EQ(plot->mRealtimeValues[c], kMinusInf) << c;
    else
      EXPECT_NEAR(plot->mRealtimeValues[c], expected[c], 1e-4) << c;
  }
}

// A band centre outside the x range has no column: it is skipped, not written before or after
// the plot's row. Plots wider than 2048 columns smooth over their whole width.
TEST(KVGraphControlTest, BandCentresOutsideTheAxisAreSkipped)
{
  {
    std::unique_ptr<GraphProbe> plot(MakePlot(700, 100, 1000));
    plot->SetSampleRate(44100);
    std::vector<double> frame(8192, -40.0);
    plot->mapAndSmooth(frame.data());
    int finite = 0;
    for (float v : plot->mRealtimeValues)
      finite += v > kMinusInf;
    // 100, 125, 160, 200, 250, 315, 400, 500, 635 and 800 Hz; 1000 Hz lies on the right edge.
    EXPECT_EQ(finite, 10);
    EXPECT_GT(plot->mRealtimeValues[0], kMinusInf);
    plot->SetBlockData(frame.data(), true);
  }
  {
    std::unique_ptr<GraphProbe> plot(MakePlot(2500));
    plot->SetSampleRate(44100);
    std::vector<double> frame(8192, -40.0);
    plot->mapAndSmooth(frame.data());
    const int top = centreColumn(20000, 10, 22000, 2500);
    ASSERT_GT(top, 2048);
    EXPECT_GT(plot->mRealtimeValues[static_cast<std::size_t>(top)], kMinusInf);
  }
}

// On a 20 ... 22000 Hz axis the 20 Hz band lands on column 0, yet the spline starts there at
// -120 dB whatever the band's level.
TEST(KVGraphControlTest, SplineStartsAtMinus120EvenOverABand)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700, 20, 22000));
  plot->SetSampleRate(44100);
  std::vector<double> frame(8192, -40.0);
  plot->mapAndSmooth(frame.data());
  ASSERT_GT(plot->mRealtimeValues[0], -60.f);
  plot->SetBlockData(frame.data(), true);
  EXPECT_EQ(plot->mRealtimeValues[0], -120.f);
}

// A new minimum frequency moves the columns of the next frame at once; the band table keeps
// the columns of the last SetSampleRate until the next one.
TEST(KVGraphControlTest, NewAxisRangeReachesTheBinsBeforeTheBands)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700));
  plot->SetSampleRate(44100);
  const auto bands = plot->mBandResponses;
  plot->SetMinX(100);
  const std::vector<double> frame = BinIndexFrame(8192);
  plot->mapOnly(frame.data());
  // 100 Hz lies in bin ceil(100 / 2.69165...) = 38.
  EXPECT_EQ(plot->mRealtimeValues[0], -38.f);
  EXPECT_EQ(plot->mBandResponses, bands);
  plot->SetSampleRate(44100);
  EXPECT_NE(plot->mBandResponses, bands);
}

TEST(KVGraphControlTest, PeaksOnlyRiseUntilReset)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700));
  plot->SetSampleRate(44100);
  std::vector<double> loud(8192, -20.0);
  std::vector<double> quiet(8192, -70.0);
  plot->SetBlockData(loud.data(), true);
  const std::vector<float> afterLoud = plot->mPeakValues;
  plot->SetBlockData(quiet.data(), true);
  EXPECT_EQ(plot->mPeakValues, afterLoud);
  EXPECT_LT(plot->mRealtimeValues[350], -60.f);
  plot->ResetPeakValues();
  for (float v : plot->mPeakValues)
    EXPECT_EQ(v, kMinusInf);
}

TEST(KVGraphControlTest, SilentFrameChangesNothingAndStaysClean)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700));
  plot->SetSampleRate(44100);
  std::vector<double> loud(8192, -20.0);
  plot->SetBlockData(loud.data(), true);
  const std::vector<float> peaks = plot->mPeakValues;
  plot->ClearDirty();
  std::vector<double> silent(8192, kMinusInf);
  plot->SetBlockData(silent.data(), true);
  EXPECT_FALSE(plot->IsDirty());
  EXPECT_EQ(plot->mPeakValues, peaks);
  for (float v : plot->mRealtimeValues)
    EXPECT_EQ(v, kMinusInf);
  plot->SetBlockData(loud.data(), true);
  EXPECT_TRUE(plot->IsDirty());
}

TEST(KVGraphControlTest, NoSampleRateYieldsNoCurve)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700));
  std::vector<double> loud(8192, -20.0);
  plot->ClearDirty();
  plot->SetBlockData(loud.data(), true);
  EXPECT_FALSE(plot->IsDirty());
  for (std::size_t i = 0; i < 700; ++i)
  {
    EXPECT_EQ(plot->mRealtimeValues[i], kMinusInf);
    EXPECT_EQ(plot->mPeakValues[i], kMinusInf);
  }
}

TEST(KVGraphControlTest, LinearMagnitudesAreConvertedInTheCallersArray)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700, 0, 22050, false, 4));
  std::vector<double> frame{1.0, 0.001, 0.0, -0.1};
  plot->SetBlockData(frame.data(), false);
  EXPECT_NEAR(frame[0], 0.0, 1e-12);
  EXPECT_NEAR(frame[1], -60.0, 1e-9);
  EXPECT_EQ(frame[2], kMinusInf);
  EXPECT_NEAR(frame[3], -20.0, 1e-9);
}

TEST(KVGraphControlTest, LinearInterpolateResamplesWithAFloorOfMinus144)
{
  struct Case
  {
    std::vector<float> in;
    std::vector<float> expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
    {{0, 10}, {0, 5, 10, 10}},          // the last upper neighbour is the last input
    {{-200, -100, 0}, {-144, -50}},     // floor; 1.5 lies halfway between -100 and 0
    {{-10, -20, -30, -40}, {-10, -30}}, // whole positions take the input as it is
    {{nan, 0}, {nan, nan, 0, 0}},
  };
  for (const Case& c : cases)
  {
    std::vector<float> out(c.expected.size(), 1.f);
    KVGraphControl::LinearInterpolate(c.in.data(), static_cast<int>(c.in.size()), out.data(),
                                      static_cast<int>(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i)
    {
      if (std::isnan(c.expected[i]))
        EXPECT_TRUE(std::isnan(out[i])) << i;
      else
        EXPECT_NEAR(out[i], c.expected[i], 1e-5) << i;
    }
  }
}

TEST(KVGraphControlTest, LinearAxisResamplesWithoutPeaks)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700, 0, 22050, false, 2));
  std::vector<double> frame{-150.0, -200.0};
  plot->SetBlockData(frame.data(), true);
  for (float v : plot->mRealtimeValues)
    EXPECT_EQ(v, -144.f);
  for (float v : plot->mPeakValues)
    EXPECT_EQ(v, kMinusInf);
}

TEST(KVGraphControlTest, HighlightsKeepOneCopyAndDeleteAll)
{
  std::unique_ptr<GraphProbe> plot(MakePlot(700));
  for (float v : {100.f, 200.f, 100.f, 300.f})
    plot->AddHighlightX(v);
  EXPECT_EQ(plot->mHighlightX, (std::vector<double>{100, 200, 300}));
  plot->DelHighlightX(200);
  EXPECT_EQ(plot->mHighlightX, (std::vector<double>{100, 300}));
  plot->ClearHighlightX();
  EXPECT_TRUE(plot->mHighlightX.empty());
  for (float v : {-6.f, -12.f, -6.f})
    plot->AddHighlightY(v);
  plot->DelHighlightY(-6);
  EXPECT_EQ(plot->mHighlightY, (std::vector<double>{-12}));
  // Values are compared exactly after widening: 0.1f is not 0.1.
  plot->AddHighlightY(0.1f);
  EXPECT_EQ(plot->mHighlightY.back(), static_cast<double>(0.1f));
}

} // namespace

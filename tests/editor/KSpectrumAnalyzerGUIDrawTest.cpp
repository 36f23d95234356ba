#include <cmath>
#include <limits>
#include <vector>

#include "KSpectrumAnalyzerGUIFixture.h"

using namespace iplug::igraphics;
using Analyzer = KSpectrumAnalyzerGUI;

namespace kl::test
{
namespace
{

double LevelAt(const eqBand& band, int x)
{
  return 20.0 * std::log10(std::abs(band.GetMagAtFreq(columnFrequency(static_cast<float>(x)), false)));
}

// The row of column x inside the plot where score(pixel) is largest.
template <typename Score>
int BestRow(const IGraphics& g, int x, Score score)
{
  int best = -1;
  int bestScore = std::numeric_limits<int>::min();
  for (int y = 80; y < 496; ++y)
  {
    const int s = score(g.GetPixel(x, y));
    if (s > bestScore)
    {
      bestScore = s;
      best = y;
    }
  }
  return best;
}

int Lightness(const IColor& c)
{
  return std::min({c.R, c.G, c.B});
}

class AnalyzerDrawTest : public AnalyzerTest
{
protected:
  // The pixels of a region, row by row.
  std::vector<IColor> Snapshot(const IRECT& r = IRECT(379.f, 80.f, 1020.f, 528.f)) const
  {
    std::vector<IColor> pixels;
    for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
      for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x)
        pixels.push_back(mGraphics->GetPixel(x, y));
    return pixels;
  }
};

TEST_F(AnalyzerDrawTest, DotAndSumSitWhereFrequencyAndGainPutThem)
{
  enableBand(0, eqBand::kFilterBell, 1000, 6.0);
  render();
  savePng("analyzer-bell-1k-6dB");

  EXPECT_TRUE(colorNear(pixel(775.424f, 225.6f), COLOR_RED, 2));
  EXPECT_TRUE(colorNear(pixel(775.424f + 4.f, 225.6f - 2.f), COLOR_RED, 2));
  EXPECT_NEAR(mAnalyzer->GetDotRect(0).MW(), 775.424f, 1e-2);
  EXPECT_NEAR(mAnalyzer->GetDotRect(0).MH(), 225.6f, 1e-2);
  EXPECT_NEAR(mAnalyzer->GetDotRect(0).W(), 12.f, 1e-3);
  hover(775.f, 226.f);
  render();
  EXPECT_EQ(mAnalyzer->GetHoverBand(), 0);
  EXPECT_NEAR(mAnalyzer->GetDotRect(0).W(), 18.f, 1e-3);

  // With one band the light grey sum follows its response.
  for (const int x : {500, 700, 860, 1000})
  {
    SCOPED_TRACE(x);
    const float expected = yOf(LevelAt(mDelegate.mBands[0], x));
    EXPECT_NEAR(BestRow(*mGraphics, x, Lightness) + 0.5f, expected, 1.5f);
  }
}

TEST_F(AnalyzerDrawTest, MutedBandIsLightenedAndLeftOutOfTheSum)
{
  enableBand(0, eqBand::kFilterBell, 1000, 6.0);
  mDelegate.setBandSetting(0, kEqBandMute, 1.0);
  render();
  savePng("analyzer-muted");

  for (const int x : {650, 700, 860})
  {
    SCOPED_TRACE(x);
    EXPECT_NEAR(BestRow(*mGraphics, x, Lightness) + 0.5f, 288.f, 1.5f);
    const auto redness = [](const IColor& c) { return c.R - c.B; };
    const int row = BestRow(*mGraphics, x, redness);
    EXPECT_NEAR(row + 0.5f, yOf(LevelAt(mDelegate.mBands[0], x)), 1.5f);
    // (76, 255, 204, 204) over the background, where a plain red curve would leave no green.
    const IColor c = mGraphics->GetPixel(x, row);
    EXPECT_GT(c.G, kBackground.G + 20);
    EXPECT_LT(c.R - c.G, 30);
  }
  EXPECT_TRUE(colorNear(pixel(775.424f, 225.6f), COLOR_RED, 2));
}

TEST_F(AnalyzerDrawTest, BandWithABrokenResponseDrawsNothing)
{
  enableBand(0, eqBand::kFilterBell, 1000, 6.0);
  mGraphics->DrawAll();
  const std::vector<IColor> withoutBand = Snapshot();

  eqBand& broken = mDelegate.mBands[1];
  broken.SetGainDB(std::numeric_limits<double>::quiet_NaN());
  broken.SetMute(true);
  broken.Enable(true);
  mGraphics->DrawAll();
  savePng("analyzer-nan-band");
  EXPECT_TRUE(mAnalyzer->GetDotRect(1).Empty());
  EXPECT_TRUE(Snapshot() == withoutBand);

  // Unmuted it breaks the sum as well; the rest is still drawn.
  broken.SetMute(false);
  mGraphics->DrawAll();
  EXPECT_TRUE(colorNear(pixel(775.424f, 225.6f), COLOR_RED, 2));
  const int row = BestRow(*mGraphics, 700, [](const IColor& c) { return c.R - c.B; });
  EXPECT_NEAR(row + 0.5f, yOf(LevelAt(mDelegate.mBands[0], 700)), 1.5f);
}

TEST_F(AnalyzerDrawTest, CurvesStayInsideThePlot)
{
  mGraphics->DrawAll();
  const std::vector<IColor> withoutBands = Snapshot(IRECT(379.f, 80.f, 1020.f, 528.f));
  // A low-pass falls far below the plot, a shelf boost beyond it would rise above.
  enableBand(0, eqBand::kFilterLP24, 200, 0.0);
  enableBand(1, eqBand::kFilterHighShelf, 8000, 18.0);
  mDelegate.setBandSetting(1, kEqBandDynOn, 1.0);
  mGraphics->DrawAll();
  savePng("analyzer-clipped");

  // The curves reach the plot's left edge (the read-out plot's narrower area does not cut them)...
  for (const int x : {411, 415, 419})
    EXPECT_NEAR(BestRow(*mGraphics, x, Lightness) + 0.5f, 288.f, 1.5f) << x;
  // ...and leave the scale's margins left of and below the plot untouched.
  const std::vector<IColor> withBands = Snapshot(IRECT(379.f, 80.f, 1020.f, 528.f));
  for (std::size_t i = 0; i < withBands.size(); ++i)
  {
    const int x = 379 + static_cast<int>(i % 641);
    const int y = 80 + static_cast<int>(i / 641);
    if (x < 411 || y >= 496)
    {
      ASSERT_TRUE(withBands[i] == withoutBands[i]) << x << "," << y;
    }
  }
}

// A dot and its mid/side mark at the plot's right edge are not cut there.
TEST_F(AnalyzerDrawTest, DotsAndMarksShowWholeAtThePlotsEdge)
{
  enableBand(0, eqBand::kFilterBell, 20000, 0.0);
  mDelegate.mBands[0].SetSource(eqBand::kSourceMid);
  mGraphics->DrawAll();
  savePng("analyzer-edge-mark");
  const float cx = xOf(20000.0);
  const float cy = yOf(0.0);
  // The mark's light disc right of the "M", past the plot and the control.
  EXPECT_GT(cx + 15.f + 7.f, kPlotR);
  EXPECT_TRUE(colorNear(pixel(cx + 15.f + 7.f, cy + 15.f), COLOR_LIGHT_GRAY, 3));

  click(cx, cy);
  mGraphics->DrawAll();
  savePng("analyzer-edge-dot");
  EXPECT_GT(cx + 10.f, kPlotR);
  EXPECT_TRUE(colorNear(pixel(cx + 10.f, cy), COLOR_RED, 2));
}

TEST_F(AnalyzerDrawTest, ListenModeDarkensBesideTheDot)
{
  enableBand(0, eqBand::kFilterBell, 1000, 0.0);
  mDelegate.setBandSetting(0, kEqBandQ, 2.0);
  mGraphics->DrawAll();
  const std::vector<IColor> before = Snapshot(IRECT(411.f, 165.f, 1020.f, 166.f));

  mDelegate.setBandSetting(0, kEqBandSolo, 1.0);
  mGraphics->DrawAll();
  mGraphics->DrawAll();
  savePng("analyzer-listen");
  const std::vector<IColor> after = Snapshot(IRECT(411.f, 165.f, 1020.f, 166.f));
  // The dot (769.4, 282, 781.4, 294) spread by 60 / Q: shaded left of 739.4 and right of 811.4.
  for (int x = 411; x < 1020; ++x)
  {
    const IColor& b = before[static_cast<std::size_t>(x - 411)];
    const IColor& a = after[static_cast<std::size_t>(x - 411)];
    if (x < 739 || x > 811)
    {
      EXPECT_NEAR(a.R, b.R * 0.4, 1.5) << x;
    }
    else if (x > 740 && x < 811)
    {
      EXPECT_TRUE(a == b) << x;
    }
  }
}

TEST_F(AnalyzerDrawTest, WithoutBandsTheSumIsFlatAtZeroDecibels)
{
  render();
  savePng("analyzer-empty");
  for (const int x : {420, 700, 1010})
    EXPECT_NEAR(BestRow(*mGraphics, x, Lightness) + 0.5f, 288.f, 1.f) << x;
}

TEST_F(AnalyzerDrawTest, SelectedBandGetsItsEditorAndTooltip)
{
  enableBand(0, eqBand::kFilterBell, 1000, 6.0);
  mDelegate.setBandSetting(0, kEqBandSatOn, 1.0);
  render();
  click(775.424f, 225.6f);
  mGraphics->EnableTooltips(true);
  hover(775.424f, 225.6f);
  render();
  render();
  savePng("analyzer-selected");

  EXPECT_NEAR(mAnalyzer->GetDotRect(0).W(), 24.f, 1e-3);
  const IRECT sToggle = mAnalyzer->GetBandEditorControl(Analyzer::kTargetSaturation)->GetRECT();
  EXPECT_NEAR(sToggle.L, 559.024f, 1e-2);
  EXPECT_NEAR(sToggle.T, 141.6f, 1e-2);
  const IRECT qSlider = mAnalyzer->GetBandEditorControl(Analyzer::kTargetQ)->GetRECT();
  EXPECT_NEAR(qSlider.L, 619.424f, 1e-2);
  EXPECT_NEAR(qSlider.T, 213.6f, 1e-2);
  EXPECT_FALSE(mAnalyzer->GetBandEditorControl(Analyzer::kTargetSatAmount)->GetRECT().L == 0.f);
  // The dot's tooltip box beside the pointer.
  EXPECT_TRUE(colorNear(pixel(775.424f + 11.f, 225.6f + 11.f), COLOR_DARK_GRAY, 3));
}

// The lightest pixel of a region.
int Brightest(const IGraphics& g, const IRECT& r)
{
  int best = 0;
  for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
    for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x)
      best = std::max(best, Lightness(g.GetPixel(x, y)));
  return best;
}

// Near the plot's top edge the read-out's level line, above and left of the pointer, reaches
// above the plot and shows whole there, as the frequency line under it does below.
TEST_F(AnalyzerDrawTest, TheReadOutShowsWholeAboveThePlotsTopEdge)
{
  hover(700.f, 86.f);
  render();
  savePng("analyzer-read-out-at-the-top");
  const IRECT levelAbovePlot(620.f, 60.f, 696.f, kPlotT);
  const IRECT frequency(620.f, 86.f, 696.f, 106.f);
  EXPECT_GT(Brightest(*mGraphics, frequency), 200);
  EXPECT_GT(Brightest(*mGraphics, levelAbovePlot), 200) << "the level line is cut at the plot's top edge";
}

TEST_F(AnalyzerDrawTest, DisabledAnalyzerDimsGridAndSpectrumButNotTheReadOut)
{
  hover(700.f, 300.f);
  mGraphics->DrawAll();
  const IRECT scaleLabel(380.f, 80.f, 410.f, 100.f);
  const IRECT readOut(620.f, 280.f, 696.f, 320.f);
  const int label = Brightest(*mGraphics, scaleLabel);
  const int text = Brightest(*mGraphics, readOut);
  ASSERT_GT(text, 200);

  mAnalyzer->SetDisabled(true);
  mGraphics->DrawAll();
  savePng("analyzer-disabled");
  EXPECT_LT(Brightest(*mGraphics, scaleLabel), label - 100);
  // Only the edges of the thin letters, where the dimmed grid shows through, may change at all.
  EXPECT_NEAR(Brightest(*mGraphics, readOut), text, 4);
}

} // namespace
} // namespace kl::test

/*
 * Checks where the band editor's captions, Q slider, saturation-amount slider and five toggles
 * land around a selected dot on the 411..1020 by 80..496 plot. A dot right of the plot's centre
 * opens the editor to its left, and a dot left of it opens to its right. A boost puts the captions
 * above the dot, while a cut or 0 dB puts them below it. The whole block is shifted so it stays
 * inside the plot vertically.
 */
#include <gtest/gtest.h>

#include "editor/BandEditorLayout.h"

using iplug::igraphics::IRECT;

namespace
{
const IRECT kPlot(411.f, 80.f, 1020.f, 496.f);
constexpr float kSatSliderWidth = 28.f;

// A square of side 2r centred on (cx, cy), shaped like a dot's rect; the default radius 12 matches
// the dots used here.
IRECT Dot(float cx, float cy, float r = 12.f)
{
  return IRECT(cx - r, cy - r, cx + r, cy + r);
}

void ExpectAt(const BandEditorLayout::Point& p, float x, float y)
{
  EXPECT_NEAR(p.x, x, 1e-3);
  EXPECT_NEAR(p.y, y, 1e-3);
}

TEST(BandEditorLayout, BoostedBandRightOfCentreOpensLeftWithRaisedToggles)
{
  // The dot sits at 1000 Hz, 6 dB. The shape caption starts 88 left of the centre and each next
  // caption 68 further left. Captions sit 40 above the dot's top (213.6 − 40 = 173.6), the toggles
  // 32 above them, spaced 39.2 apart.
  const auto layout = BandEditorLayout::Make(kPlot, Dot(775.424f, 225.6f), 6.0, kSatSliderWidth);
  ExpectAt(layout.shapeCaption, 687.424f, 173.6f);
  ExpectAt(layout.freqCaption, 619.424f, 173.6f);
  ExpectAt(layout.gainCaption, 551.424f, 173.6f);
  ExpectAt(layout.qSlider, 619.424f, 213.6f);
  ExpectAt(layout.satAmountSlider, 551.424f - 4.f - kSatSliderWidth, 141.6f);
  ExpectAt(layout.toggles[BandEditorLayout::kToggleSaturation], 559.024f, 141.6f);
  ExpectAt(layout.toggles[BandEditorLayout::kToggleAnalog], 598.224f, 141.6f);
  ExpectAt(layout.toggles[BandEditorLayout::kToggleSolo], 637.424f, 141.6f);
  ExpectAt(layout.toggles[BandEditorLayout::kToggleMute], 676.624f, 141.6f);
  ExpectAt(layout.toggles[BandEditorLayout::kToggleDynamic], 715.824f, 141.6f);
}

TEST(BandEditorLayout, CutBandKeepsTogglesBesideTheDot)
{
  // At −6 dB the toggles stay at the dot's top (338.4). The captions drop to 20 below its centre,
  // and the Q slider sits 40 below the captions.
  const auto layout = BandEditorLayout::Make(kPlot, Dot(775.424f, 350.4f), -6.0, kSatSliderWidth);
  EXPECT_NEAR(layout.toggles[0].y, 338.4f, 1e-3);
  EXPECT_NEAR(layout.shapeCaption.y, 370.4f, 1e-3);
  EXPECT_NEAR(layout.qSlider.y, 410.4f, 1e-3);
}

TEST(BandEditorLayout, BandLeftOfCentreOpensRightWithDynamicNearestTheDot)
{
  // At 0 dB left of centre, the captions start 16 right of the dot's right edge (605.23 + 16 =
  // 621.23), and the toggle order is reversed.
  const auto layout = BandEditorLayout::Make(kPlot, Dot(593.23f, 288.f), 0.0, kSatSliderWidth);
  ExpectAt(layout.shapeCaption, 621.23f, 308.f);
  ExpectAt(layout.freqCaption, 689.23f, 308.f);
  ExpectAt(layout.gainCaption, 757.23f, 308.f);
  ExpectAt(layout.satAmountSlider, 821.23f, 276.f);
  ExpectAt(layout.qSlider, 621.23f, 348.f);
  EXPECT_NEAR(layout.toggles[BandEditorLayout::kToggleDynamic].x, 628.83f, 1e-3);
  EXPECT_NEAR(layout.toggles[BandEditorLayout::kToggleSaturation].x, 785.63f, 1e-3);
}

TEST(BandEditorLayout, EditorStaysInsideThePlotVertically)
{
  struct Case
  {
    float dotY;
    double gainDB;
    float rowTop;
    float captionTop;
  };
  // +18 dB would lift the toggles above the plot; -18 dB would push the Q slider below it.
  for (const Case c : {Case{100.8f, 18.0, 80.f, 112.f}, Case{475.2f, -18.0, 390.f, 422.f}})
  {
    SCOPED_TRACE(c.gainDB);
    const auto layout = BandEditorLayout::Make(kPlot, Dot(900.f, c.dotY), c.gainDB, kSatSliderWidth);
    EXPECT_NEAR(layout.toggles[0].y, c.rowTop, 1e-3);
    EXPECT_NEAR(layout.freqCaption.y, c.captionTop, 1e-3);
    EXPECT_NEAR(layout.qSlider.y, c.captionTop + 40.f, 1e-3);
  }
}
} // namespace

/*
 * Checks IRECT geometry, IColor arithmetic and IVStyle builders on their own, with no graphics
 * fixture.
 */
#include <gtest/gtest.h>

#include "platform/igraphics/IColor.h"
#include "platform/igraphics/IRECT.h"
#include "platform/igraphics/IVStyle.h"

namespace kl::test
{
namespace
{

using namespace iplug::igraphics;

// The left and top edges are inside and the right and bottom edges outside, so a zero-size
// rectangle contains nothing. Empty is true for the all-zero rectangle but false for (0, 0, 0, 1).
TEST(IRECTTest, ContainsIsHalfOpenAndTheAllZeroRectangleIsEmpty)
{
  const IRECT r(10, 20, 30, 40);
  EXPECT_TRUE(r.Contains(10, 20));
  EXPECT_TRUE(r.Contains(29.99f, 39.99f));
  EXPECT_FALSE(r.Contains(30, 25));
  EXPECT_FALSE(r.Contains(15, 40));
  EXPECT_FALSE(IRECT().Contains(0, 0));
  EXPECT_TRUE(IRECT().Empty());
  EXPECT_FALSE(IRECT(0, 0, 0, 1).Empty());
  EXPECT_TRUE(IRECT(5, 5, 5, 5).Contains(5, 5) == false);
}

TEST(IRECTTest, UnionWithAnEmptyRectangleYieldsTheOtherWhole)
{
  const IRECT r(10, 20, 30, 40);
  EXPECT_EQ(IRECT().Union(r), r);
  EXPECT_EQ(r.Union(IRECT()), r);
  // An empty rectangle is skipped by Union. Intersect keeps the overlap, 20..30 by 20..25, and
  // rectangles that only touch at an edge give an empty result.
  EXPECT_EQ(r.Union(IRECT(0, 30, 15, 50)), IRECT(0, 20, 30, 50));
  EXPECT_EQ(r.Intersect(IRECT(20, 0, 100, 25)), IRECT(20, 20, 30, 25));
  EXPECT_TRUE(r.Intersect(IRECT(30, 20, 40, 40)).Empty());
}

// Layout numbers the editor's geometry depends on, reproduced in float.
TEST(IRECTTest, LayoutHelpersReproduceTheEditorsNumbers)
{
  // The bottom 54 px of 600 padded inward by 8 gives (8, 554, 1072, 592).
  const IRECT footer = IRECT(0, 0, 1080, 600).GetFromBottom(54.f).GetPadded(-8.f);
  const IRECT cell = IRECT(381.778f - 0.f, 546.f, 1020.f, 578.f);
  EXPECT_FLOAT_EQ(cell.SubRectHorizontal(6, 0).L, 381.778f);
  EXPECT_EQ(footer.GetFromTop(10).H(), 10.f);
  // Centring 80 × 32 in 100 × 50 leaves margins of 10 and 9. The grid call splits 90 × 60 into 2
  // rows and 3 columns of 30 × 30, and row 1, column 2 starts at (60, 30).
  EXPECT_EQ(IRECT(0, 0, 100, 50).GetCentredInside(80, 32), IRECT(10, 9, 90, 41));
  EXPECT_EQ(IRECT(0, 0, 100, 50).GetMidHPadded(40), IRECT(10, 0, 90, 50));
  EXPECT_EQ(IRECT(0, 0, 100, 50).GetFromTRHC(20, 10), IRECT(80, 0, 100, 10));
  EXPECT_EQ(IRECT(0, 0, 90, 60).GetGridCell(1, 2, 2, 3), IRECT(60, 30, 90, 60));
  EXPECT_EQ(IRECT(0, 0, 100, 100).GetScaledAboutCentre(0.8f), IRECT(10, 10, 90, 90));
  // Alignment widens outward: the left and top edges round down, the right and bottom edges round
  // up.
  EXPECT_EQ(IRECT(10.6f, 80.2f, 1019.4f, 495.5f).GetPixelAligned(), IRECT(10, 80, 1020, 496));
  EXPECT_EQ(IRECT(0, 0, 10, 10).GetVShifted(6), IRECT(0, 6, 10, 16));
  EXPECT_EQ(IRECT(0, 0, 100, 50).GetHPadded(-4), IRECT(4, 0, 96, 50));
  EXPECT_EQ(IRECT(0, 0, 100, 50).GetReducedFromTop(20), IRECT(0, 20, 100, 50));
  EXPECT_EQ(IRECT(0, 0, 100, 50).GetReducedFromBottom(20), IRECT(0, 0, 100, 30));
}

TEST(IColorTest, OpacityTruncatesAndContrastClamps)
{
  const struct
  {
    float opacity;
    int alpha;
  } cases[] = {{0.3f, 76}, {0.6f, 153}, {0.7f, 178}, {0.2f, 51}, {0.5f, 127}, {0.4f, 102}, {0.25f, 63}};
  for (const auto& c : cases)
    EXPECT_EQ(COLOR_RED.WithOpacity(c.opacity).A, c.alpha) << c.opacity;
  EXPECT_EQ(COLOR_DARK_GRAY.WithOpacity(0.6f), IColor(153, 70, 70, 70));
  IColor red = COLOR_RED;
  // The red channel stays at 255 and the zero channels rise to 204.
  red.Contrast(0.8f);
  EXPECT_EQ(red, IColor(255, 255, 204, 204));
  EXPECT_EQ(IColor(), COLOR_BLACK);
}

TEST(IVStyleTest, BuildersChangeOnlyTheNamedFieldAndColorSpecsKeepTheirDefaults)
{
  const IVStyle style = DEFAULT_STYLE.WithShowLabel(false).WithColor(EVColor::kFG, COLOR_RED).WithRoundness(0.5f);
  EXPECT_FALSE(style.showLabel);
  EXPECT_TRUE(style.showValue);
  EXPECT_EQ(style.GetColor(EVColor::kFG), COLOR_RED);
  EXPECT_EQ(style.GetColor(EVColor::kFR), COLOR_DARK_GRAY);
  EXPECT_EQ(style.roundness, 0.5f);
  EXPECT_EQ(DEFAULT_STYLE.roundness, 0.f);
  // Two colours fill kBG and kFG in that order; the other slots keep their defaults, such as kX3
  // blue.
  const IVColorSpec partial{COLOR_WHITE, COLOR_BLACK};
  EXPECT_EQ(partial.GetColor(EVColor::kBG), COLOR_WHITE);
  EXPECT_EQ(partial.GetColor(EVColor::kFG), COLOR_BLACK);
  EXPECT_EQ(partial.GetColor(EVColor::kX3), COLOR_BLUE);
}

} // namespace
} // namespace kl::test

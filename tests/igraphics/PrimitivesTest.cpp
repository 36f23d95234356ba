/*
 * Checks the IGraphics drawing primitives by rendering into the fixture's off-screen context and
 * reading pixels back. Most tests pass a lambda to renderWith, which attaches a full-window
 * LambdaControl and renders one frame; some attach their own controls and call RenderFrame. Probes
 * then compare GetPixel against expected colours with colorNear, or test only alpha through
 * painted. InkBox turns the painted pixels of an area into a bounding rectangle, so extents can be
 * compared with the geometry that was asked for. Tests that loop over cases remove the previous
 * case's control before rendering the next.
 */
#include <cmath>

#include "GraphicsFixture.h"

namespace kl::test
{
namespace
{

class PrimitivesTest : public GraphicsTest
{
protected:
  // Horizontal extent of the painted pixels within rows [top, bottom).
  IRECT InkBox(const IRECT& area) const
  {
    // Stays default-constructed when no pixel passes the threshold; the text test checks Empty()
    // on the result before using it.
    IRECT ink;
    bool any = false;
    // Scans every row T..B and column L..R with the edges truncated to int, and keeps only pixels
    // with alpha above 40, so faint antialiased fringes do not widen the box. Each hit is a 1x1
    // rectangle, so a last painted pixel at (199, 149) makes R = 200 and B = 150, one past it,
    // matching how a rectangle's right and bottom edges are written.
    for (int y = static_cast<int>(area.T); y < static_cast<int>(area.B); ++y)
      for (int x = static_cast<int>(area.L); x < static_cast<int>(area.R); ++x)
        if (mGraphics->GetPixel(x, y).A > 40)
        {
          const IRECT px(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 1),
                         static_cast<float>(y + 1));
          // The first hit seeds the box and every later hit widens it with Union.
          ink = any ? ink.Union(px) : px;
          any = true;
        }
    return ink;
  }
};

TEST_F(PrimitivesTest, FilledRectangleCoversItsLeftAndTopEdgeButNotItsRightAndBottom)
{
  // Pixels are half-open: a rectangle from 100 to 200 paints columns 100..199, so 199 and 149 are
  // inside and 200, 99, 150 on the bottom edge and 99 above stay transparent.
  renderWith([](IGraphics& g, LambdaControl&) { g.FillRect(COLOR_RED, IRECT(100, 100, 200, 150)); });
  EXPECT_TRUE(colorNear(graphics().GetPixel(100, 100), COLOR_RED));
  EXPECT_TRUE(colorNear(graphics().GetPixel(199, 149), COLOR_RED));
  EXPECT_EQ(graphics().GetPixel(99, 120), COLOR_TRANSPARENT);
  EXPECT_EQ(graphics().GetPixel(200, 120), COLOR_TRANSPARENT);
  EXPECT_EQ(graphics().GetPixel(150, 150), COLOR_TRANSPARENT);
  EXPECT_EQ(graphics().GetPixel(150, 99), COLOR_TRANSPARENT);
}

// Angles run clockwise from 12 o'clock: probe the middle of each quadrant of the ring.
TEST_F(PrimitivesTest, ArcsStartAtTwelveOClockAndRunClockwise)
{
  struct Case
  {
    // Start and end angles in degrees, clockwise from 12 o'clock.
    float a1;
    float a2;
    bool painted[4]; // quadrant centres at 45, 135, 225, 315 degrees
  };
  // Besides the four plain quadrants, the table covers a negative start (-90 to 0 acts as 270 to
  // 360), an arc crossing 12 o'clock (270 to 90 paints 315 and 45), a three-quarter arc, and -120
  // to 120, which spans 45 and 315 but stops short of 135 and -135.
  const Case cases[] = {
    {0.f, 90.f, {true, false, false, false}},     {90.f, 180.f, {false, true, false, false}},
    {180.f, 270.f, {false, false, true, false}},  {270.f, 360.f, {false, false, false, true}},
    {-90.f, 0.f, {false, false, false, true}},    {270.f, 90.f, {true, false, false, true}},
    {0.f, 270.f, {true, true, true, false}},      {-120.f, 120.f, {true, false, false, true}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "arc " << c.a1 << " -> " << c.a2);
    // Removes the previous case's control so only this case's arc is on screen.
    graphics().RemoveAllControls();
    graphics().DrawAll();
    renderWith([&](IGraphics& g, LambdaControl&) {
      // The ring is stroked 8 px wide at radius 50 around (300, 300); the pie is filled at the
      // same radius around (600, 300).
      g.DrawArc(COLOR_BLUE, 300, 300, 50, c.a1, c.a2, nullptr, 8.f);
      g.FillArc(COLOR_GREEN, 600, 300, 50, c.a1, c.a2);
    });
    for (int q = 0; q < 4; ++q)
    {
      // Quadrant q's centre angle is 45 + 90q degrees: 45, 135, 225, 315, converted to radians.
      const double a = (45.0 + 90.0 * q) * 3.14159265358979 / 180.0;
      // Clockwise from 12 o'clock with y growing downwards gives x = cx + r sin a and y = cy - r
      // cos a; for q = 0 the ring probe is (335, 264) and the pie probe, at radius 30 inside the
      // wedge, is (621, 278).
      const auto ringX = static_cast<int>(300 + 50 * std::sin(a));
      const auto ringY = static_cast<int>(300 - 50 * std::cos(a));
      const auto pieX = static_cast<int>(600 + 30 * std::sin(a));
      const auto pieY = static_cast<int>(300 - 30 * std::cos(a));
      EXPECT_EQ(painted(ringX, ringY), c.painted[q]) << "ring quadrant " << q;
      EXPECT_EQ(painted(pieX, pieY), c.painted[q]) << "pie quadrant " << q;
    }
  }
}

TEST_F(PrimitivesTest, RadialLineGoesFromInnerToOuterRadiusAlongTheAngle)
{
  // At 90 degrees (3 o'clock) the line runs along +x from radius 20 to 60, that is from x 320 to
  // 360. Probes at 340 and 358 lie on it, 310 is inside the inner radius, 364 is past the outer
  // one, and (300, 260) is where 0 degrees would have put it.
  renderWith([](IGraphics& g, LambdaControl&) { g.DrawRadialLine(COLOR_BLACK, 300, 300, 90.f, 20.f, 60.f, nullptr, 4.f); });
  EXPECT_TRUE(painted(340, 300));
  EXPECT_TRUE(painted(358, 300));
  EXPECT_FALSE(painted(310, 300));
  EXPECT_FALSE(painted(364, 300));
  EXPECT_FALSE(painted(300, 260));
}

TEST_F(PrimitivesTest, RoundedCornerLeavesTheCornerOpenButFillsTheEdges)
{
  // With corner radius 20 the top-left arc is centred at (120, 120): (101, 101) and (104, 104) lie
  // about 27 and 23 px from it, outside the arc, while (110, 110) at 14 px is inside. (198, 198)
  // is outside the bottom-right arc centred at (180, 180).
  renderWith([](IGraphics& g, LambdaControl&) { g.FillRoundRect(COLOR_RED, IRECT(100, 100, 200, 200), 20.f); });
  EXPECT_FALSE(painted(101, 101));
  EXPECT_FALSE(painted(104, 104));
  EXPECT_TRUE(colorNear(graphics().GetPixel(110, 110), COLOR_RED));
  EXPECT_TRUE(colorNear(graphics().GetPixel(150, 100), COLOR_RED));
  EXPECT_TRUE(colorNear(graphics().GetPixel(100, 150), COLOR_RED));
  EXPECT_FALSE(painted(198, 198));
}

// A wide, flat ellipse: the fill spans its bounds, and the outline keeps the pen's width where
// the curve is flattest and where it is steepest rather than taking on the ellipse's scale.
TEST_F(PrimitivesTest, EllipsesSpanTheirBoundsAndKeepThePenWidthAllRound)
{
  const IRECT filled(100, 100, 300, 160);
  const IRECT outlined(100, 300, 300, 360);
  renderWith([&](IGraphics& g, LambdaControl&) {
    g.FillEllipse(COLOR_RED, filled);
    g.DrawEllipse(COLOR_BLUE, outlined, nullptr, 2.f);
    // A rectangle of zero width, used to check that such an ellipse paints nothing.
    g.FillEllipse(COLOR_GREEN, IRECT(400, 100, 400, 160));
  });
  // Searching 10 px beyond the bounds lets any overshoot show; the ink box must then equal the
  // bounds exactly.
  const IRECT ink = InkBox(filled.GetPadded(10.f));
  EXPECT_EQ(ink.L, filled.L);
  EXPECT_EQ(ink.T, filled.T);
  EXPECT_EQ(ink.R, filled.R);
  EXPECT_EQ(ink.B, filled.B);
  EXPECT_TRUE(colorNear(graphics().GetPixel(200, 130), COLOR_RED));
  // (104, 104) is inside the bounds but outside the curve, near the corner.
  EXPECT_FALSE(painted(104, 104));

  // Counts pixels with alpha above 40 on n steps of (dx, dy) from (x0, y0).
  auto paintedRun = [this](int x0, int y0, int dx, int dy, int n) {
    int count = 0;
    for (int i = 0; i < n; ++i)
      count += graphics().GetPixel(x0 + i * dx, y0 + i * dy).A > 40;
    return count;
  };
  // The run from x 95 to 124 at the ellipse's mid-height crosses its left end, where the curve is
  // vertical; the vertical run from y 295 to 324 at x 200 crosses its flat top at y 300. A 2 px
  // pen gives one to three pixels on each.
  EXPECT_LE(paintedRun(95, 330, 1, 0, 30), 3) << "across the steep end";
  EXPECT_GE(paintedRun(95, 330, 1, 0, 30), 1);
  EXPECT_LE(paintedRun(200, 295, 0, 1, 30), 3) << "across the flat top";
  EXPECT_GE(paintedRun(200, 295, 0, 1, 30), 1);
  EXPECT_FALSE(painted(200, 330));
  EXPECT_EQ(paintedRun(395, 130, 1, 0, 10), 0) << "an ellipse without width draws nothing";
}

TEST_F(PrimitivesTest, GradientsReachTheirEndColoursAndPadBeyondThem)
{
  renderWith([](IGraphics& g, LambdaControl&) {
    g.PathRect(IRECT(100, 100, 400, 150));
    // The linear gradient runs from x 150 to 350, so x 110 is padded red, x 390 padded blue, and x
    // 250, halfway, is about 127 in both red and blue. The radial gradient stays white up to 0.3
    // of its 80 px radius, 24 px, so (610, 210) at 14 px is white, and (505, 105), about 134 px
    // out, is padded black.
    g.PathFill(IPattern::CreateLinearGradient(150, 0, 350, 0, {IColorStop(COLOR_RED, 0.f), IColorStop(COLOR_BLUE, 1.f)}));
    g.PathRect(IRECT(500, 100, 700, 300));
    g.PathFill(IPattern::CreateRadialGradient(600, 200, 80, {IColorStop(COLOR_WHITE, 0.3f), IColorStop(COLOR_BLACK, 1.f)}));
  });
  EXPECT_TRUE(colorNear(graphics().GetPixel(110, 120), COLOR_RED));
  EXPECT_TRUE(colorNear(graphics().GetPixel(150, 120), COLOR_RED, 4));
  EXPECT_TRUE(colorNear(graphics().GetPixel(349, 120), COLOR_BLUE, 4));
  EXPECT_TRUE(colorNear(graphics().GetPixel(390, 120), COLOR_BLUE));
  const IColor middle = graphics().GetPixel(250, 120);
  EXPECT_NEAR(middle.R, 127, 4);
  EXPECT_NEAR(middle.B, 127, 4);
  EXPECT_TRUE(colorNear(graphics().GetPixel(600, 200), COLOR_WHITE));
  EXPECT_TRUE(colorNear(graphics().GetPixel(610, 210), COLOR_WHITE));
  EXPECT_TRUE(colorNear(graphics().GetPixel(505, 105), COLOR_BLACK));
}

TEST_F(PrimitivesTest, TextSitsInItsRectangleByAlignmentAndItsMeasuredWidthMatchesTheInk)
{
  // The font is loaded once, before every case draws with it.
  graphics().LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  const IRECT box(100, 100, 500, 160);
  struct Case
  {
    EAlign align;
    EVAlign valign;
  };
  const Case cases[] = {{EAlign::Near, EVAlign::Top}, {EAlign::Center, EVAlign::Middle}, {EAlign::Far, EVAlign::Bottom}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.align));
    graphics().RemoveAllControls();
    graphics().DrawAll();
    const IText text(24.f, COLOR_BLACK, "Roboto-Regular", c.align, c.valign);
    // measured starts as a copy of box and is passed to MeasureText, leaving box untouched for the
    // alignment checks; the ink must then fit within measured grown by 1 px.
    IRECT measured = box;
    const float width = graphics().MeasureText(text, "HELLO", measured);
    renderWith([&](IGraphics& g, LambdaControl&) { g.DrawText(text, "HELLO", box); });
    // Searches the whole window, since only the text is drawn.
    const IRECT ink = InkBox(graphics().GetBounds());
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.W(), width, 3.f);
    EXPECT_TRUE(measured.GetPadded(1.f).Contains(ink)) << ink.L << " " << ink.T << " " << ink.R << " " << ink.B;
    EXPECT_TRUE(box.Contains(ink));
    switch (c.align)
    {
      case EAlign::Near: EXPECT_NEAR(ink.L, box.L, 3.f); break;
      case EAlign::Center: EXPECT_NEAR(ink.MW(), box.MW(), 2.f); break;
      case EAlign::Far: EXPECT_NEAR(ink.R, box.R, 3.f); break;
    }
    switch (c.valign)
    {
      // Top and bottom alignment are checked as a gap of less than 8 px between the ink and that
      // edge of the box.
      case EVAlign::Top: EXPECT_LT(ink.T - box.T, 8.f); break;
      case EVAlign::Middle: EXPECT_NEAR(ink.MH(), box.MH(), 4.f); break;
      case EVAlign::Bottom: EXPECT_LT(box.B - ink.B, 8.f); break;
    }
  }
}

TEST_F(PrimitivesTest, DataPlotPutsPointsAtTheirNormalisedPositionsAndFillsDownToTheBottom)
{
  // Values are normalised: 0 plots at the bottom edge and 1 at the top. Sample 3 is NaN.
  float ys[] = {0.f, 1.f, 0.5f, std::nanf(""), 0.5f};
  renderWith([&](IGraphics& g, LambdaControl&) {
    // Five samples over 400 px put sample i at x = 100 + 100i, so sample 1 (value 1) is at (200,
    // 100) and sample 2 (value 0.5) at (300, 200). The red plot is only stroked; the blue one
    // passes true as its last argument and is expected to be filled down to its bottom edge.
    g.DrawData(COLOR_RED, IRECT(100, 100, 500, 300), ys, 5, nullptr, nullptr, 2.f, false);
    g.DrawData(COLOR_BLUE, IRECT(600, 100, 1000, 300), ys, 5, nullptr, nullptr, 1.f, true);
  });
  EXPECT_TRUE(painted(200, 100));
  EXPECT_TRUE(painted(350, 200));
  // Below the stroked line at x 200, which the unfilled plot leaves empty.
  EXPECT_FALSE(painted(200, 250));
  EXPECT_TRUE(colorNear(graphics().GetPixel(700, 250), COLOR_BLUE));
  // 50 px into the blue plot the line between samples 0 and 1 is at y 200, so y 150 lies above the
  // filled area.
  EXPECT_FALSE(painted(650, 150));
}

TEST_F(PrimitivesTest, DensePlotsKeepEverySpikeAndDipOfAPixelColumn)
{
  // 8192 samples over 1000 columns put about eight samples in each column, and a spike and a dip
  // of one sample each must still show.
  std::vector<float> ys(8192, 0.5f);
  ys[4000] = 0.95f;
  ys[6000] = 0.05f;
  renderWith([&](IGraphics& g, LambdaControl&) {
    g.DrawData(COLOR_RED, IRECT(40, 100, 1040, 500), ys.data(), static_cast<int>(ys.size()), nullptr, nullptr, 2.f);
  });
  // Sample i sits at x = 40 + 1000 i / 8191, so sample 4000 lands on column 528 and sample 6000 on
  // column 772.
  const int spikeX = static_cast<int>(40 + 1000.f * 4000.f / 8191.f);
  const int dipX = static_cast<int>(40 + 1000.f * 6000.f / 8191.f);
  // Probes 0.93 and 0.07 of the 400 px height, rows 128 and 472, lie on the line's excursion
  // towards 0.95 and 0.05; the 0.5 baseline is row 300, and row 290 is above the 2 px stroke.
  EXPECT_TRUE(painted(spikeX, 500 - static_cast<int>(0.93f * 400)));
  EXPECT_TRUE(painted(dipX, 500 - static_cast<int>(0.07f * 400)));
  EXPECT_TRUE(painted(200, 300));
  EXPECT_TRUE(painted(1039, 300));
  EXPECT_FALSE(painted(200, 290));
}

TEST_F(PrimitivesTest, PathsAreClearedByStrokeAndFillUnlessPreserved)
{
  renderWith([](IGraphics& g, LambdaControl&) {
    // The preserved stroke leaves the rectangle in place for the green fill; that fill clears it,
    // so the red fill after it has no path and paints nothing.
    g.PathRect(IRECT(100, 100, 200, 200));
    IStrokeOptions preserve;
    preserve.mPreserve = true;
    g.PathStroke(COLOR_BLACK, 2.f, preserve);
    g.PathFill(COLOR_GREEN);
    g.PathFill(COLOR_RED);
    // Moving to the centre, arcing from 12 to 3 o'clock and closing makes a quarter wedge in the
    // upper right: (320, 290) lies inside it and (280, 310) in the lower left does not.
    g.PathMoveTo(300, 300);
    g.PathArc(300, 300, 40, 0.f, 90.f);
    g.PathClose();
    g.PathFill(COLOR_BLUE);
  });
  EXPECT_TRUE(colorNear(graphics().GetPixel(150, 150), COLOR_GREEN));
  EXPECT_TRUE(colorNear(graphics().GetPixel(320, 290), COLOR_BLUE));
  EXPECT_FALSE(painted(280, 310));
}

TEST_F(PrimitivesTest, DrawingReachesPastTheControlAndAClipRegionEndsWithItsDraw)
{
  // The control's bounds are 100..200, yet its fills reach 0..400, so drawing is not held to the
  // control. After the clip, blue lands only in 150..300, and (350, 350) keeps its red.
  graphics().AttachControl(new LambdaControl(IRECT(100, 100, 200, 200), [](IGraphics& g, LambdaControl&) {
    g.FillRect(COLOR_RED, IRECT(0, 0, 400, 400));
    g.PathClipRegion(IRECT(150, 150, 300, 300));
    g.FillRect(COLOR_BLUE, IRECT(0, 0, 400, 400));
  }));
  // If the first control's clip carried over into this draw, this control, which lies outside that
  // clip, would not show green at (310, 110).
  graphics().AttachControl(new LambdaControl(IRECT(300, 100, 400, 200), [](IGraphics& g, LambdaControl&) {
    g.FillRect(COLOR_GREEN, IRECT(300, 100, 400, 200));
  }));
  graphics().RenderFrame();
  EXPECT_TRUE(colorNear(graphics().GetPixel(120, 120), COLOR_RED));
  EXPECT_TRUE(colorNear(graphics().GetPixel(50, 350), COLOR_RED));
  EXPECT_TRUE(colorNear(graphics().GetPixel(170, 170), COLOR_BLUE));
  EXPECT_TRUE(colorNear(graphics().GetPixel(250, 250), COLOR_BLUE));
  EXPECT_TRUE(colorNear(graphics().GetPixel(350, 350), COLOR_RED));
  EXPECT_TRUE(colorNear(graphics().GetPixel(310, 110), COLOR_GREEN));
}

TEST_F(PrimitivesTest, AClipSetBetweenBuildingAndFillingAPathKeepsThePath)
{
  renderWith([](IGraphics& g, LambdaControl&) {
    g.PathRect(IRECT(100, 100, 200, 200));
    // Clipping after PathRect and before PathFill still fills the rectangle, but only where it
    // meets the clip: blue at (170, 170) and nothing at (120, 120).
    g.PathClipRegion(IRECT(150, 150, 300, 300));
    g.PathFill(COLOR_BLUE);
  });
  EXPECT_TRUE(colorNear(graphics().GetPixel(170, 170), COLOR_BLUE));
  EXPECT_FALSE(painted(120, 120));
}

TEST_F(PrimitivesTest, LayerDropShadowDarkensOnlyOutsideBelowAndRightOfTheShape)
{
  // A white panel makes the shadow's darkening measurable.
  graphics().AttachPanelBackground(COLOR_WHITE);
  renderWith([](IGraphics& g, LambdaControl& c) {
    // The layer covers 90..230, leaving room around the 100..200 square for a shadow offset by 10
    // in x and y.
    g.StartLayer(&c, IRECT(90, 90, 230, 230));
    g.FillRect(COLOR_RED, IRECT(100, 100, 200, 200));
    ILayerPtr layer = g.EndLayer();
    g.ApplyLayerDropShadow(layer, IShadow(COLOR_BLACK, 3.f, 10.f, 10.f, 0.5f, true));
    g.DrawLayer(layer);
  });
  save("layer-shadow");
  EXPECT_TRUE(colorNear(graphics().GetPixel(150, 150), COLOR_RED));
  EXPECT_TRUE(colorNear(graphics().GetPixel(195, 195), COLOR_RED));
  // The offset shadow reaches down to row 210 and right to column 210, so (150, 205) and (205,
  // 150) must have lost some white; row and column 94, above and left of the square, and (240,
  // 240), past the layer, stay white.
  const IColor below = graphics().GetPixel(150, 205);
  const IColor right = graphics().GetPixel(205, 150);
  EXPECT_LT(below.R, 200);
  EXPECT_LT(right.G, 200);
  EXPECT_TRUE(colorNear(graphics().GetPixel(150, 94), COLOR_WHITE));
  EXPECT_TRUE(colorNear(graphics().GetPixel(94, 150), COLOR_WHITE));
  EXPECT_TRUE(colorNear(graphics().GetPixel(240, 240), COLOR_WHITE));
}

TEST_F(PrimitivesTest, BlendWeightScalesOpacityAndDisabledControlsDrawAtAQuarter)
{
  graphics().AttachPanelBackground(COLOR_WHITE);
  // The disabled control passes its own blend; the expected 191 is white with black at a quarter
  // opacity, 255 - 0.25 * 255 = 191.25.
  auto* disabled = new LambdaControl(IRECT(100, 100, 200, 200),
                                     [](IGraphics& g, LambdaControl& c) { g.FillRect(COLOR_BLACK, c.GetRECT(), c.blend()); });
  graphics().AttachControl(disabled);
  disabled->SetDisabled(true);
  graphics().AttachControl(new LambdaControl(IRECT(300, 100, 400, 200), [](IGraphics& g, LambdaControl& c) {
    // A blend weight of 0 leaves the white panel showing, while the third control's null blend
    // paints full black.
    const IBlend none(EBlend::Default, 0.f);
    g.FillRect(COLOR_BLACK, c.GetRECT(), &none);
  }));
  graphics().AttachControl(new LambdaControl(IRECT(500, 100, 600, 200),
                                      [](IGraphics& g, LambdaControl& c) { g.FillRect(COLOR_BLACK, c.GetRECT(), nullptr); }));
  graphics().RenderFrame();
  EXPECT_TRUE(colorNear(graphics().GetPixel(150, 150), IColor(255, 191, 191, 191), 3));
  EXPECT_TRUE(colorNear(graphics().GetPixel(350, 150), COLOR_WHITE));
  EXPECT_TRUE(colorNear(graphics().GetPixel(550, 150), COLOR_BLACK));
}

TEST_F(PrimitivesTest, BitmapOfALayerIsCopiedUnscaledFromItsSourceOffset)
{
  // Declared outside the lambda so the layer can be checked after the frame.
  ILayerPtr kept;
  renderWith([&](IGraphics& g, LambdaControl& c) {
    g.StartLayer(&c, IRECT(0, 0, 100, 50));
    g.FillRect(COLOR_RED, IRECT(0, 0, 50, 50));
    g.FillRect(COLOR_BLUE, IRECT(50, 0, 100, 50));
    kept = g.EndLayer();
    // The 40 x 40 destination takes source pixels from x 40 onwards without scaling: destination
    // 300..310 shows source 40..50 (red) and 310..340 shows source 50..80 (blue). (345, 310) lies
    // past the destination, and (0, 0), where the layer was drawn into, stays empty on screen.
    g.DrawBitmap(kept->GetBitmap(), IRECT(300, 300, 340, 340), 40, 0);
  });
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->GetBitmap().W(), 100);
  EXPECT_EQ(kept->GetBitmap().H(), 50);
  EXPECT_TRUE(colorNear(graphics().GetPixel(305, 310), COLOR_RED));
  EXPECT_TRUE(colorNear(graphics().GetPixel(315, 310), COLOR_BLUE));
  EXPECT_FALSE(painted(345, 310));
  EXPECT_FALSE(painted(0, 0));
}

} // namespace
} // namespace kl::test

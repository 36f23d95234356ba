/*
 * Attaches one of each stock control over a panel background and inside a group, renders them, and
 * saves the frame as "stock-controls".
 */
#include "GraphicsFixture.h"
#include "platform/igraphics/IControls.h"

namespace kl::test
{
namespace
{

class StockControlsTest : public GraphicsTest
{
};

TEST_F(StockControlsTest, EveryStockControlDrawsInASceneAndWritesAPng)
{
  graphics().LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  graphics().AttachPanelBackground(IColor(255, 40, 44, 52));
  const IVStyle style = DEFAULT_STYLE.WithColor(EVColor::kBG, IColor(255, 60, 64, 72))
                          .WithLabelText(DEFAULT_LABEL_TEXT.WithFGColor(COLOR_LIGHT_GRAY))
                          .WithValueText(DEFAULT_VALUE_TEXT.WithFGColor(COLOR_LIGHT_GRAY))
                          .WithRoundness(0.3f);
  graphics().AttachControl(new IVGroupControl(IRECT(10, 10, 520, 290), "Group", 10.f, style));
  graphics().AttachControl(new IVKnobControl(IRECT(30, 40, 150, 200), 0, "Gain", style, true));
  graphics().AttachControl(new IVSliderControl(IRECT(170, 40, 230, 270), 0, "Fader", style));
  graphics().AttachControl(new IVButtonControl(IRECT(250, 40, 350, 90), SplashClickActionFunc, "Button", style));
  graphics().AttachControl(new IVToggleControl(IRECT(250, 110, 350, 160), 2, "", style.WithShowLabel(false), "OFF", "ON"));
  graphics().AttachControl(new IVTabSwitchControl(IRECT(250, 180, 500, 220), 1, {"N", "D", "T"}, "", style));
  graphics().AttachControl(new IVLabelControl(IRECT(560, 40, 760, 80), "Label", style));
  graphics().AttachControl(new ITextControl(IRECT(560, 100, 760, 140), "Text", IText(20, COLOR_WHITE), COLOR_TRANSPARENT));
  graphics().AttachControl(new ICaptionControl(IRECT(560, 160, 760, 200), 0, IText(18, COLOR_YELLOW), COLOR_BLACK));
  // The first frame must have something to draw. The pixel at (5, 5), outside the group, keeps the
  // panel colour. With nothing changed since, a second frame has nothing dirty.
  EXPECT_FALSE(graphics().RenderFrame().Empty());
  save("stock-controls");
  EXPECT_TRUE(colorNear(graphics().GetPixel(5, 5), IColor(255, 40, 44, 52)));
  EXPECT_TRUE(graphics().RenderFrame().Empty());
}

} // namespace
} // namespace kl::test

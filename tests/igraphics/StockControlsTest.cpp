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
  G().LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  G().AttachPanelBackground(IColor(255, 40, 44, 52));
  const IVStyle style = DEFAULT_STYLE.WithColor(EVColor::kBG, IColor(255, 60, 64, 72))
                          .WithLabelText(DEFAULT_LABEL_TEXT.WithFGColor(COLOR_LIGHT_GRAY))
                          .WithValueText(DEFAULT_VALUE_TEXT.WithFGColor(COLOR_LIGHT_GRAY))
                          .WithRoundness(0.3f);
  G().AttachControl(new IVGroupControl(IRECT(10, 10, 520, 290), "Group", 10.f, style));
  G().AttachControl(new IVKnobControl(IRECT(30, 40, 150, 200), 0, "Gain", style, true));
  G().AttachControl(new IVSliderControl(IRECT(170, 40, 230, 270), 0, "Fader", style));
  G().AttachControl(new IVButtonControl(IRECT(250, 40, 350, 90), SplashClickActionFunc, "Button", style));
  G().AttachControl(new IVToggleControl(IRECT(250, 110, 350, 160), 2, "", style.WithShowLabel(false), "OFF", "ON"));
  G().AttachControl(new IVTabSwitchControl(IRECT(250, 180, 500, 220), 1, {"N", "D", "T"}, "", style));
  G().AttachControl(new IVLabelControl(IRECT(560, 40, 760, 80), "Label", style));
  G().AttachControl(new ITextControl(IRECT(560, 100, 760, 140), "Text", IText(20, COLOR_WHITE), COLOR_TRANSPARENT));
  G().AttachControl(new ICaptionControl(IRECT(560, 160, 760, 200), 0, IText(18, COLOR_YELLOW), COLOR_BLACK));
  EXPECT_FALSE(G().RenderFrame().Empty());
  Save("stock-controls");
  EXPECT_TRUE(ColorNear(G().GetPixel(5, 5), IColor(255, 40, 44, 52)));
  EXPECT_TRUE(G().RenderFrame().Empty());
}

} // namespace
} // namespace kl::test

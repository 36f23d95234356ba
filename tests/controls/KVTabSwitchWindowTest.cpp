#include "controls/KVTabSwitchControl.h"
#include "igraphics/X11WindowFixture.h"

namespace
{

using namespace kl::test;

const IColor kPressedColor(255, 255, 205, 67);
const IVStyle kTabStyle = DEFAULT_STYLE.WithDrawShadows(false)
                            .WithDrawFrame(false)
                            .WithColor(EVColor::kFG, IColor(255, 127, 127, 127))
                            .WithColor(EVColor::kPR, kPressedColor)
                            .WithColor(EVColor::kHL, COLOR_TRANSPARENT);
const IRECT kRow(100.f, 100.f, 500.f, 140.f);

// The module tabs in a real window, dragged with the mouse buttons of the X server.
class TabDragWindow : public X11WindowTest
{
protected:
  void SetUp() override
  {
    X11WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    graphics().AttachPanelBackground(COLOR_WHITE);
    mTabs = static_cast<KVTabSwitchControl*>(graphics().AttachControl(new KVTabSwitchControl(
      kRow, nullptr, {"Equalizer", "Compressor", "Clipper", "Limiter"}, "", kTabStyle, EVShape::Rectangle,
      EDirection::Horizontal)));
  }

  // Whether the 100 x 40 lifted tab, pressed and so amber, shows centred on the point.
  bool LiftedTabAt(int x, int y) { return colorNear(screenPixel(x - 40, y - 15), kPressedColor, 4); }

  KVTabSwitchControl* mTabs = nullptr;
};

// The lifted tab follows the pointer on screen; a release below the row ends the drag with no
// reorder and no tab left behind, and the frames that follow repaint nothing.
TEST_F(TabDragWindow, AReleaseOutsideTheRowEndsTheDrag)
{
  ASSERT_TRUE(pump());
  // The first move stays on the tab, as a hand's does, and lifts it.
  ASSERT_EQ(tool({"xdotool", "mousemove", "150", "120", "mousedown", "1", "mousemove", "155", "122", "mousemove", "200",
                  "200", "mousemove", "300", "350"}),
            0);
  ASSERT_TRUE(pump());
  EXPECT_TRUE(LiftedTabAt(300, 350)) << "no lifted tab under the pointer while dragging";

  ASSERT_EQ(tool({"xdotool", "mouseup", "1", "mousemove", "700", "450"}), 0);
  ASSERT_TRUE(pump());

  EXPECT_TRUE(mDelegate.mMessages.empty());
  EXPECT_EQ(mTabs->mTabOrder, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(mTabs->GetRECT(), kRow);
  EXPECT_TRUE(graphics().GetDirtyRegion().Empty()) << "frames keep repainting after the release";
  EXPECT_TRUE(colorNear(screenPixel(300 - 40, 350 - 15), COLOR_WHITE));
  EXPECT_TRUE(colorNear(screenPixel(700 - 40, 450 - 15), COLOR_WHITE)) << "a ghost tab follows the pointer";
  EXPECT_TRUE(colorNear(screenPixel(110, 105), kPressedColor, 4)) << "the pressed tab stays selected";
}

} // namespace

/*
 * Checks that a toggle flips on left click as the stock toggle does, sending no messages. It also
 * checks that its right-click menu sends group or all states and lights a corner marker, amber for
 * group and light blue for all. The probe at 253,53 lies 7 pixels in from the rectangle's
 * bottom-right corner at 260,60.
 */
#include "controls/KToggleControl.h"

#include <gtest/gtest.h>

#include "KitControlHarness.h"
#include "SharedMenuProbe.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;
using namespace kl::test;
using namespace kl::test::sharedMenu;

namespace
{
constexpr int kSwitch = 0;
const IRECT kToggleRect(200.f, 20.f, 260.f, 60.f);
const IColor kBack(255, 30, 30, 30);
const IVStyle kToggleStyle = DEFAULT_STYLE.WithDrawShadows(false).WithShowLabel(false).WithColor(EVColor::kBG, kBack);

class SharedToggle : public ::testing::Test
{
protected:
  SharedToggle()
  {
    mScene.mDelegate.addParam(kSwitch).InitBool("Switch", false);
    // Labels "OFF" and "ON" for the two states of the boolean parameter.
    mToggle = mScene.attach(new KToggleControl(kToggleRect, kSwitch, "", kToggleStyle, "OFF", "ON"));
    mToggle->SetActionFunction([this](IControl*) { ++mActions; });
  }

  KitScene mScene;
  KToggleControl* mToggle = nullptr;
  int mActions = 0;
};
} // namespace

TEST_F(SharedToggle, LeftClickFlipsAsTheStockToggle)
{
  mScene.click(230.f, 40.f);
  EXPECT_EQ(mToggle->GetValue(), 1.0);
  EXPECT_EQ(mScene.mDelegate.GetParam(kSwitch)->Value(), 1.0);
  EXPECT_EQ(mActions, 1);
  mScene.click(230.f, 40.f);
  EXPECT_EQ(mToggle->GetValue(), 0.0);
  // Left clicks change the parameter but never send a shared-state message.
  EXPECT_TRUE(mScene.mDelegate.mMessages.empty());
}

// The light sits 7 pixels in from the bottom-right corner.
TEST_F(SharedToggle, RightClickMenuAndLight)
{
  mScene.mGraphics.DrawAll();
  // The light's colour while no shared state is on.
  const IColor before = mScene.pixel(253.f, 53.f);

  rightClick(mScene, 230.f, 40.f);
  EXPECT_EQ(pendingTexts(mScene), (std::vector<std::string>{"Send to group", "Send to all"}));
  EXPECT_EQ(mToggle->GetValue(), 0.0);
  EXPECT_EQ(mActions, 0);

  mScene.mGraphics.ChoosePopupMenuItem(0);
  ASSERT_EQ(mScene.mDelegate.mMessages.size(), 1u);
  EXPECT_EQ(mScene.mDelegate.mMessages[0].msgTag, kMsgTagSendToGroup);
  EXPECT_EQ(mScene.mDelegate.mMessages[0].ctrlTag, kSwitch);
  // The single data byte 1 means the group state is now on.
  EXPECT_EQ(mScene.mDelegate.mMessages[0].data, std::string(1, '\1'));
  mScene.mGraphics.DrawAll();
  EXPECT_EQ(colorDistance(mScene.pixel(253.f, 53.f), kAmber), 0);

  rightClick(mScene, 230.f, 40.f);
  mScene.mGraphics.ChoosePopupMenuItem(1);
  mScene.mGraphics.DrawAll();
  EXPECT_EQ(colorDistance(mScene.pixel(253.f, 53.f), kLightBlue), 0);

  // Picking all and then group a second time turns both states off, so the light returns to its
  // first colour while the toggle's own value is untouched.
  rightClick(mScene, 230.f, 40.f);
  mScene.mGraphics.ChoosePopupMenuItem(1);
  rightClick(mScene, 230.f, 40.f);
  mScene.mGraphics.ChoosePopupMenuItem(0);
  mScene.mGraphics.DrawAll();
  EXPECT_EQ(colorDistance(mScene.pixel(253.f, 53.f), before), 0);
  EXPECT_EQ(mToggle->GetValue(), 0.0);
}

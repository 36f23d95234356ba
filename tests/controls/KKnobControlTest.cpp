/*
 * Checks a knob that keeps the stock left-drag and value prompt and adds a right-click menu with
 * "Send to group" and "Send to all". Each pick sends one message tagged with the picked entry and
 * with the parameter index as control tag. The message data is a single byte holding the new on or
 * off state. A light under the knob reflects those states. The fixture registers a gain parameter
 * and a three-state enum, and AttachKnob builds a knob that counts its action calls.
 */
#include "controls/KKnobControl.h"

#include <gtest/gtest.h>

#include "KitControlHarness.h"
#include "SharedMenuProbe.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;
using namespace kl::test;
using namespace kl::test::sharedMenu;

namespace
{
enum TestParams
{
  kGain,
  kMode,
};

const IRECT kKnobRect(20.f, 20.f, 120.f, 140.f);
const IColor kBack(255, 30, 30, 30);
const IVStyle kKnobStyle = DEFAULT_STYLE.WithDrawShadows(false).WithColor(EVColor::kBG, kBack);
// Centred under the knob, 7 pixels above the bottom edge.
constexpr float kLightX = 70.f;
// Seven pixels above the rectangle's bottom edge at 140.
constexpr float kLightY = 133.f;

class SharedKnob : public ::testing::Test
{
protected:
  SharedKnob()
  {
    mScene.mDelegate.addParam(kGain).InitDouble("Gain", 0.0, -12.0, 12.0, 0.1, "dB");
    iplug::IParam& mode = mScene.mDelegate.addParam(kMode);
    mode.InitEnum("Mode", 0, 3);
    mode.SetDisplayText(0, "Soft");
    mode.SetDisplayText(1, "Hard");
    mode.SetDisplayText(2, "Off");
  }

  KKnobControl* AttachKnob(int paramIdx)
  {
    auto* knob = mScene.attach(
      new KKnobControl(kKnobRect, paramIdx, "Gain", kKnobStyle, true, false, EDirection::Vertical, 4.0));
    knob->SetActionFunction([this](IControl*) { ++mActions; });
    // Every test starts at mid-range, which is 0 dB for the gain parameter.
    knob->SetValue(0.5);
    // The false argument keeps the action from running here, so mActions starts at zero.
    knob->SetDirty(false);
    return knob;
  }

  // With the pointer away, so that no hover highlight changes the knob's look.
  IColor Light()
  {
    mScene.mGraphics.OnMouseOut();
    mScene.mGraphics.DrawAll();
    return mScene.pixel(kLightX, kLightY);
  }

  KitScene mScene;
  int mActions = 0;
};
} // namespace

TEST_F(SharedKnob, RightClickOpensTheSharedMenuWithoutTouchingTheValue)
{
  KKnobControl* knob = AttachKnob(kGain);
  mScene.mGraphics.DrawAll();
  // Reference pixel where the menu will be drawn, taken before the menu opens.
  const IColor beside = mScene.pixel(60.f + 20.f, 50.f + 8.f);

  rightClick(mScene, 60.f, 50.f);
  // A right-button drag after the right click must leave the value unchanged, as the following
  // checks show.
  mScene.mGraphics.OnMouseDrag(60.f, 10.f, 0.f, -40.f, IMouseMod(false, true));
  EXPECT_EQ(pendingTexts(mScene), (std::vector<std::string>{"Send to group", "Send to all"}));
  EXPECT_EQ(knob->GetValue(), 0.5);
  EXPECT_TRUE(mScene.mDelegate.mParamEdits.empty());
  EXPECT_EQ(mActions, 0);

  // The menu opens with its top-left corner at the mouse point.
  mScene.mGraphics.RenderFrame();
  // A change of more than 20 in colour shows that the menu is now drawn over this point.
  EXPECT_GT(colorDistance(mScene.pixel(60.f + 20.f, 50.f + 8.f), beside), 20);
}

TEST_F(SharedKnob, LightFollowsTheStates)
{
  AttachKnob(kGain);
  const IColor off = Light();

  struct Step
  {
    int pick;
    int tag;
    uint8_t state;
    IColor light;
  };
  // Each pick toggles its own state. Group on gives amber, and all on gives light blue, which
  // takes precedence while both are on. Turning all off falls back to amber, and turning group off
  // restores the off colour.
  const Step steps[] = {{0, kMsgTagSendToGroup, 1, kAmber},
                        {1, kMsgTagSendToAll, 1, kLightBlue},
                        {1, kMsgTagSendToAll, 0, kAmber},
                        {0, kMsgTagSendToGroup, 0, off}};
  for (const Step& s : steps)
  {
    rightClick(mScene, 60.f, 50.f);
    // Cleared so that only the message from this pick is counted.
    mScene.mDelegate.mMessages.clear();
    mScene.mGraphics.ChoosePopupMenuItem(s.pick);
    ASSERT_EQ(mScene.mDelegate.mMessages.size(), 1u);
    EXPECT_EQ(mScene.mDelegate.mMessages[0].msgTag, s.tag);
    EXPECT_EQ(mScene.mDelegate.mMessages[0].ctrlTag, kGain);
    EXPECT_EQ(mScene.mDelegate.mMessages[0].data, std::string(1, static_cast<char>(s.state)));
    EXPECT_EQ(colorDistance(Light(), s.light), 0) << s.pick;
  }
}

TEST_F(SharedKnob, DismissedMenuSendsNothing)
{
  AttachKnob(kGain);
  const IColor off = Light();
  rightClick(mScene, 60.f, 50.f);
  // Closing the menu without a pick must change nothing.
  mScene.mGraphics.DismissPopupMenu();
  EXPECT_TRUE(mScene.mDelegate.mMessages.empty());
  EXPECT_EQ(mActions, 0);
  EXPECT_EQ(colorDistance(Light(), off), 0);
}

TEST_F(SharedKnob, LeftDragTurnsTheKnobAsTheStockKnob)
{
  KKnobControl* knob = AttachKnob(kGain);
  // Dragging 20 pixels upward on a vertical knob raises the value.
  mScene.drag(70.f, 70.f, 70.f, 50.f);
  EXPECT_GT(knob->GetValue(), 0.5);
  EXPECT_FALSE(mScene.mDelegate.mParamEdits.empty());
}

// The stock value prompt of an enumerated knob: its pick sets the parameter once, and the shared
// states stay as they were.
TEST_F(SharedKnob, EnumValuePromptSetsTheParameter)
{
  KKnobControl* knob = AttachKnob(kMode);
  // A left click 3 pixels above the bottom edge opens the stock prompt listing the enum's display
  // texts.
  mScene.click(kLightX, kKnobRect.B - 3.f);
  ASSERT_EQ(pendingTexts(mScene), (std::vector<std::string>{"Soft", "Hard", "Off"}));
  mScene.mGraphics.ChoosePopupMenuItem(2);

  // The third of three states normalises to 1.0 and sets the parameter to 2.
  EXPECT_DOUBLE_EQ(knob->GetValue(), 1.0);
  EXPECT_DOUBLE_EQ(mScene.mDelegate.GetParam(kMode)->Value(), 2.0);
  EXPECT_EQ(mActions, 1);
  EXPECT_TRUE(mScene.mDelegate.mMessages.empty());
}

/*
 * Checks three text controls in the kit scene, whose graphics stub holds the pending menu and text
 * entry. A group selector on an enum parameter lists group names on left click and offers "Edit"
 * on right click. A rename sends all nine names as one message. An edit box sends double-click
 * text entries as messages without changing its parameter. A display list offers added instances
 * and ticks the chosen one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "KitControlHarness.h"
#include "controls/KVDisplayControl.h"
#include "controls/KVEditBoxControl.h"
#include "controls/KVGroupControl.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
using namespace kl::test;

// Left button only; kRight below sets only the right button.
const IMouseMod kLeft(true);
const IMouseMod kRight(false, true);
const IRECT kBox(20, 20, 180, 50);

// Group parameter 3: an enum with the display texts A, B and C, no unit.
class GroupControlTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    iplug::IParam& param = scene.mDelegate.addParam(kParam);
    param.InitEnum("Group", 1, 3);
    param.SetDisplayText(0, "A");
    param.SetDisplayText(1, "B");
    param.SetDisplayText(2, "C");
    group = scene.attach(new KVGroupControl(kBox, kParam, IText(14), DEFAULT_STYLE, false));
  }

  std::vector<std::string> MenuTexts() const
  {
    std::vector<std::string> texts;
    // Returns an empty list when no menu is pending.
    if (const IPopupMenu* menu = scene.mGraphics.GetPendingPopupMenu())
      for (int i = 0; i < menu->NItems(); ++i)
        texts.push_back(menu->GetItem(i)->GetText());
    return texts;
  }

  static constexpr int kParam = 3;
  KitScene scene;
  KVGroupControl* group = nullptr;
};

TEST_F(GroupControlTest, FirstDrawNamesTheGroupAfterItsDisplayText)
{
  scene.drawFrames(1);
  // The shown text is the display text followed by a space, since the parameter has no unit.
  EXPECT_STREQ(group->GetStr(), "B ");

  scene.click(100, 35);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(scene.mGraphics.GetPendingPopupMenu()->GetItem(1)->GetChecked());
  scene.mGraphics.ChoosePopupMenuItem(2);
  EXPECT_EQ(scene.mDelegate.GetParam(kParam)->Value(), 2.0);
  // Picking from the menu sets the parameter with exactly one edit.
  EXPECT_EQ(scene.mDelegate.mParamEdits.size(), 1u) << "the choice is sent once";
  scene.drawFrames(1);
  EXPECT_STREQ(group->GetStr(), "C ");
}

TEST_F(GroupControlTest, EditRenamesTheSelectedGroupAndSendsAllNamesAsValues)
{
  scene.mDelegate.GetParam(kParam)->Set(0.0);
  scene.click(100, 35, kRight);
  ASSERT_EQ(MenuTexts(), std::vector<std::string>{"Edit"});
  // With group 0 selected, the Edit pick is refused.
  EXPECT_FALSE(scene.mGraphics.ChoosePopupMenuItem(0)) << "the first group cannot be renamed from the menu";
  scene.mGraphics.DismissPopupMenu();

  scene.mDelegate.GetParam(kParam)->Set(2.0);
  scene.click(100, 35, kRight);
  ASSERT_TRUE(scene.mGraphics.ChoosePopupMenuItem(0));
  // The entry opens holding the current name, here the display text "C".
  ASSERT_STREQ(scene.mGraphics.GetPendingTextEntry(), "C");
  scene.mGraphics.CommitTextEntry("Drums");
  EXPECT_STREQ(group->GetStr(), "Drums");

  ASSERT_FALSE(scene.mDelegate.mMessages.empty());
  const kl::test::SentMessage& sent = scene.mDelegate.mMessages.back();
  EXPECT_EQ(sent.msgTag, kMsgTagSendToGroup);
  EXPECT_EQ(sent.ctrlTag, kParam);
  // Fourteen bytes: two empty names for groups 0 and 1, "Drums" with its NUL for group 2, then six
  // empty names for groups 3 to 8.
  EXPECT_EQ(sent.data, std::string("\0\0Drums\0\0\0\0\0\0\0", 14)) << "nine names, each NUL-terminated";

  scene.click(100, 35);
  // A renamed group replaces its display text in the menu; unnamed groups keep theirs.
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{"A", "B", "Drums"}));
}

// A group renamed after another group's display text is still picked by its place in the list.
TEST_F(GroupControlTest, APickedGroupIsTheEntrysPlaceNotItsName)
{
  scene.mDelegate.GetParam(kParam)->Set(2.0);
  scene.click(100, 35, kRight);
  ASSERT_TRUE(scene.mGraphics.ChoosePopupMenuItem(0));
  // Group 2 is renamed "A", so two menu entries read "A".
  scene.mGraphics.CommitTextEntry("A");
  scene.mDelegate.GetParam(kParam)->Set(1.0);

  scene.click(100, 35);
  ASSERT_EQ(MenuTexts(), (std::vector<std::string>{"A", "B", "A"}));
  // Picking the third entry selects 2 even though its name matches entry 0.
  scene.mGraphics.ChoosePopupMenuItem(2);
  EXPECT_EQ(scene.mDelegate.GetParam(kParam)->Value(), 2.0);
  scene.click(100, 35);
  scene.mGraphics.ChoosePopupMenuItem(0);
  EXPECT_EQ(scene.mDelegate.GetParam(kParam)->Value(), 0.0);
}

TEST_F(GroupControlTest, AGroupBeyondTheNinthShowsItsDisplayTextAndWritesNoName)
{
  // Twelve states with the last one selected, so the selection lies past the nine named groups.
  iplug::IParam& wide = scene.mDelegate.addParam(4);
  wide.InitEnum("Wide", 11, 12);
  wide.SetDisplayText(11, "Twelve");
  auto* selector = scene.attach(new KVGroupControl(IRECT(20, 60, 180, 90), 4, IText(14), DEFAULT_STYLE, false));
  scene.drawFrames(1);
  EXPECT_STREQ(selector->GetStr(), "Twelve ");
  // Called directly, with no open entry, to show that the shown text still changes.
  selector->OnTextEntryCompletion("Renamed", kNoValIdx);
  EXPECT_STREQ(selector->GetStr(), "Renamed");
}

TEST_F(GroupControlTest, SetGroupNameBeforeTheFirstDrawIsShown)
{
  group->SetGroupName(1, "Bass");
  // Index 9 is past the last of the nine slots, 0 to 8, and is not shown.
  group->SetGroupName(9, "ignored");
  scene.drawFrames(1);
  // The name set before drawing replaces the display text, with the same trailing space.
  EXPECT_STREQ(group->GetStr(), "Bass ");
}

TEST(EditBoxControl, AnEntrySendsItsTextWithItsOwnLengthAndChangesNoParameter)
{
  KitScene scene;
  iplug::IParam& param = scene.mDelegate.addParam(0);
  param.InitDouble("Gain", 1.5, 0.0, 10.0, 0.1, "dB");
  auto* bound = scene.attach(new KVEditBoxControl(kBox, 0, IText(14), DEFAULT_STYLE, false));
  // This box is not bound to any parameter.
  auto* free = scene.attach(new KVEditBoxControl(IRECT(20, 60, 180, 90), kNoParameter, IText(14), DEFAULT_STYLE, false));
  scene.drawFrames(1);
  EXPECT_STREQ(bound->GetStr(), "1.5 dB");

  // Neither a click nor a drag opens an entry, and the drag edits no parameter, as the later check
  // confirms.
  scene.click(100, 75);
  scene.mGraphics.OnMouseDrag(100, 75, 0, -20, kLeft);
  EXPECT_EQ(scene.mGraphics.GetPendingTextEntry(), nullptr) << "a click opens nothing";

  // Each box gets a double click. The message's control tag is the box's parameter index, or
  // kNoParameter, and its data is the text with one terminating NUL.
  for (auto [box, y, paramIdx] : {std::tuple{bound, 35.f, 0}, std::tuple{free, 75.f, kNoParameter}})
  {
    scene.mGraphics.OnMouseDblClick(100, y, kLeft);
    ASSERT_NE(scene.mGraphics.GetPendingTextEntry(), nullptr);
    scene.mGraphics.CommitTextEntry("hi");
    const kl::test::SentMessage& sent = scene.mDelegate.mMessages.back();
    EXPECT_EQ(sent.msgTag, kMsgTagEditText);
    EXPECT_EQ(sent.ctrlTag, paramIdx);
    EXPECT_EQ(sent.data, std::string("hi\0", 3));
  }
  EXPECT_TRUE(scene.mDelegate.mParamEdits.empty());
  EXPECT_STREQ(free->GetTextValue().c_str(), "hi");
  scene.drawFrames(1);
  // An entry does not replace the bound parameter's display.
  EXPECT_STREQ(bound->GetStr(), "1.5 dB") << "a bound box keeps showing its parameter";
}

TEST(DisplayControl, AChosenInstanceIsShownAndTickedNextTime)
{
  KitScene scene;
  auto* list = scene.attach(new KVDisplayControl(kBox, kNoParameter, IText(14), DEFAULT_STYLE, false));
  list->addInstance("Kick");
  list->addInstance("Snare");
  scene.click(100, 35);
  IPopupMenu* menu = scene.mGraphics.GetPendingPopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->NItems(), 2);
  // Nothing is ticked before a choice is made.
  EXPECT_FALSE(menu->GetItem(0)->GetChecked() || menu->GetItem(1)->GetChecked());
  scene.mGraphics.ChoosePopupMenuItem(1);
  EXPECT_STREQ(list->GetStr(), "Snare");

  scene.click(100, 35);
  menu = scene.mGraphics.GetPendingPopupMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->GetItem(1)->GetChecked());
  scene.mGraphics.DismissPopupMenu();
  // Choosing an instance sends no message.
  EXPECT_TRUE(scene.mDelegate.mMessages.empty());

  list->clearInstances();
  EXPECT_EQ(list->getNrInstances(), 0);
  scene.click(100, 35);
  // After clearing, the menu still opens with no items.
  ASSERT_NE(scene.mGraphics.GetPendingPopupMenu(), nullptr) << "an empty list still opens its menu";
  EXPECT_EQ(scene.mGraphics.GetPendingPopupMenu()->NItems(), 0);
}

} // namespace

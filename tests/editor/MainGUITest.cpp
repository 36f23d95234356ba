/*
 * Checks the main layout on a bare graphics context that records every message sent to the
 * delegate. It covers the rectangles at 1080 x 600, the module tabs that send their position and
 * show one module page, the loudness RESET button, and preset load and save through file dialogs.
 * Visible reads a page through its control group, flags a group left half shown, and treats an
 * empty group as not shown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/KVTabSwitchControl.h"
#include "editor/MainGUI.h"
#include "vocabulary/Tags.h"
#include "support/MouseClick.h"
#include "support/RecordingDelegate.h"

using namespace iplug::igraphics;

namespace
{
using kl::test::RecordingDelegate;

// The layout on a bare graphics context, before any editor feed.
class MainGUITest : public testing::Test
{
protected:
  MainGUITest()
  : graphics(delegate, 1080, 600, 60, 1.f)
  , gui(&graphics, "Kestro Lumenfold")
  {
  }

  void Click(float x, float y) { kl::test::click(graphics, x, y); }

  // Looks up the tabs by tag and casts to KVTabSwitchControl, so the control under that tag must
  // be of that type.
  KVTabSwitchControl& Tabs() { return *static_cast<KVTabSwitchControl*>(graphics.GetControlWithTag(kCtrlTagModuleTabs)); }

  // Whether every control of the group is visible (false: every one hidden).
  bool Visible(const char* group)
  {
    int shown = 0;
    int total = 0;
    graphics.ForControlInGroup(group, [&](IControl* c) {
      ++total;
      shown += c->IsHidden() ? 0 : 1;
    });
    EXPECT_TRUE(shown == 0 || shown == total) << group << " half shown";
    return total > 0 && shown == total;
  }

  RecordingDelegate delegate;
  IGraphics graphics;
  MainGUI gui;
};

TEST_F(MainGUITest, RectanglesAtTheDefaultSize)
{
  // The tolerance allows for the thirds. The 1064 px inner width gives the title 1064 / 3, ending
  // at 362.667, and the footer the other two thirds. The loudness column is 0.3 of the width,
  // 319.2 px.
  auto near = [](const IRECT& a, const IRECT& b) {
    return std::abs(a.L - b.L) < 0.002f && std::abs(a.T - b.T) < 0.002f && std::abs(a.R - b.R) < 0.002f &&
           std::abs(a.B - b.B) < 0.002f;
  };
  EXPECT_TRUE(near(gui.mTitleRect, {8.f, 532.f, 362.667f, 592.f}));
  EXPECT_TRUE(near(gui.mFooterRect, {362.667f, 532.f, 1072.f, 592.f}));
  EXPECT_TRUE(near(gui.mMainRect, {8.f, 8.f, 1072.f, 532.f}));
  EXPECT_TRUE(near(gui.mModuleRect, {327.2f, 8.f, 1072.f, 532.f}));
  // The loudness panel took its RESET row off the column.
  EXPECT_TRUE(near(gui.mLoudnessRect, {8.f, 8.f, 327.2f, 468.f}));
  EXPECT_TRUE(near(gui.mPageRect, {379.2f, 48.f, 1020.f, 528.f}));
  EXPECT_TRUE(gui.mPresetPath.GetLength() == 0);
}

TEST_F(MainGUITest, AllPagesShowUntilTheFirstTabAction)
{
  for (const char* group : {"eq", "compressor", "clipper", "limiter"})
    EXPECT_TRUE(Visible(group)) << group;
}

TEST_F(MainGUITest, TabActionSendsThePositionAndShowsThatModulesPage)
{
  struct Case
  {
    double value;
    int position;
    const char* shown;
  };
  // The product (n - 1) * value + 0.5 is truncated: 0.5 gives 2, 0.49 gives 1.
  for (const Case& c : {Case{0.5, 2, "clipper"}, Case{0.49, 1, "compressor"}, Case{1.0, 3, "limiter"},
                        Case{0.0, 0, "eq"}})
  {
    delegate.mMessages.clear();
    // Each case sets the value and then marks the control dirty, expecting exactly one message
    // with no data.
    Tabs().SetValue(c.value);
    Tabs().SetDirty(true);
    ASSERT_EQ(delegate.mMessages.size(), 1u);
    EXPECT_EQ(delegate.mMessages[0].msgTag, kMsgTagSelectedTab);
    EXPECT_EQ(delegate.mMessages[0].ctrlTag, c.position);
    EXPECT_EQ(delegate.mMessages[0].dataSize, 0);
    for (const char* group : {"eq", "compressor", "clipper", "limiter"})
      EXPECT_EQ(Visible(group), std::strcmp(group, c.shown) == 0) << c.value << " " << group;
  }
}

TEST_F(MainGUITest, TabOrderNamingNoModuleShowsNoPage)
{
  // With four tabs, 2/3 gives position 2, which names 7, and 1.0 gives position 3, which names -2.
  // Neither is a module, so every page stays hidden.
  Tabs().mTabOrder = {0, 1, 7, -2};
  for (const double value : {2.0 / 3.0, 1.0})
  {
    Tabs().SetValue(value);
    Tabs().SetDirty(true);
    for (const char* group : {"eq", "compressor", "clipper", "limiter"})
      EXPECT_FALSE(Visible(group)) << group;
  }
  Tabs().mTabOrder.clear();
  Tabs().SetDirty(true);
  EXPECT_TRUE(Visible("eq"));
}

TEST_F(MainGUITest, ResetSendsOneMessageWithoutData)
{
  // The centre of the RESET row: x is (8 + 327.2) / 2 and y lies in 468 .. 532.
  Click(167.6f, 500.f);
  ASSERT_EQ(delegate.mMessages.size(), 1u);
  EXPECT_EQ(delegate.mMessages[0].msgTag, kMsgTagResetLoudness);
  EXPECT_EQ(delegate.mMessages[0].ctrlTag, kNoTag);
  EXPECT_EQ(delegate.mMessages[0].dataSize, 0);
}

TEST_F(MainGUITest, PresetPathsTravelWithTheirTerminatingNul)
{
  // The next file dialog, the load's, answers with this path.
  graphics.QueueFileDialogAnswer("/tmp/presets/a.fxp");
  Click(776.444f, 562.f);
  ASSERT_EQ(delegate.mMessages.size(), 1u);
  EXPECT_EQ(delegate.mMessages[0].msgTag, kMsgTagLoadPreset);
  EXPECT_EQ(delegate.mMessages[0].ctrlTag, 0);
  // 18 characters plus the terminating nul make 19 bytes.
  EXPECT_EQ(delegate.mMessages[0].data, std::string("/tmp/presets/a.fxp", 19));

  std::string proposedName;
  // The save dialog is checked to propose the last loaded path, and then answers with a new one.
  graphics.SetFileDialogHandler([&](EFileAction action, const char*, std::string& path) {
    EXPECT_EQ(action, EFileAction::Save);
    proposedName = path;
    path = "/tmp/presets/b.fxp";
    return true;
  });
  Click(894.667f, 562.f);
  // The last file's name in the last file's folder.
  EXPECT_EQ(proposedName, "/tmp/presets/a.fxp");
  ASSERT_EQ(delegate.mMessages.size(), 2u);
  EXPECT_EQ(delegate.mMessages[1].msgTag, kMsgTagSavePreset);
  EXPECT_EQ(delegate.mMessages[1].data, std::string("/tmp/presets/b.fxp", 19));
  EXPECT_STREQ(gui.mPresetPath.Get(), "/tmp/presets/b.fxp");

  // A cancelled save sends nothing and keeps the path.
  graphics.SetFileDialogHandler([](EFileAction, const char*, std::string&) { return false; });
  // A handler returning false cancels the save.
  Click(894.667f, 562.f);
  EXPECT_EQ(delegate.mMessages.size(), 2u);
  EXPECT_STREQ(gui.mPresetPath.Get(), "/tmp/presets/b.fxp");
}
} // namespace

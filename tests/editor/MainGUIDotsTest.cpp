/*
 * Checks the dots panel and the status row above it: eight dots a row in twenty rows inside the
 * loudness column, the status label with its two buttons, and the messages sent by a dot click or
 * button press. The fixture builds the layout on one context and sets the loudness rectangle to
 * the full column. It then draws the status row and the dots onto two more contexts that share one
 * RecordingDelegate, so messages from both land in log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/MainGUI.h"
#include "platform/igraphics/IControl.h"
#include "vocabulary/Tags.h"
#include "support/MouseClick.h"
#include "support/RecordingDelegate.h"

using namespace iplug::igraphics;

namespace
{
bool Near(const IRECT& a, const IRECT& b)
{
  // Equal within 0.01 px on each edge, allowing for float rounding in the layout arithmetic.
  return std::abs(a.L - b.L) < 0.01f && std::abs(a.T - b.T) < 0.01f && std::abs(a.R - b.R) < 0.01f &&
         std::abs(a.B - b.B) < 0.01f;
}

// The dots panel is built by the layout but never attached by the editor: it is built here on a
// context of its own, over the full left column, beside a layout that supplies its rectangles.
class DotsPanelTest : public testing::Test
{
protected:
  DotsPanelTest()
  : layoutGraphics(layoutDelegate, 1080, 600, 60, 1.f)
  , gui(&layoutGraphics, "Kestro Lumenfold")
  , status(log, 1080, 600, 60, 1.f)
  , dots(log, 1080, 600, 60, 1.f)
  {
    // Set before drawing so the dots fill the column down to 532 instead of the 468 the layout
    // leaves after its RESET row.
    gui.mLoudnessRect = IRECT(8.f, 8.f, 327.2f, 532.f);
    // The buttons lie under the first row of dots: each half on a context of its own.
    gui.DrawStatus(&status);
    gui.DrawObjects(&dots);
  }

  void ClickCentreOf(const IControl* control)
  {
    const IRECT r = control->GetRECT();
    kl::test::click(dots, r.MW(), r.MH());
  }

  // Dots are counted from 1, and dot 1 has tag kCtrlTagDotFirst.
  IControl* Dot(int n) const { return dots.GetControlWithTag(kCtrlTagDotFirst + n - 1); }

  iplug::IEditorDelegate layoutDelegate;
  IGraphics layoutGraphics;
  MainGUI gui;
  kl::test::RecordingDelegate log;
  IGraphics status;
  IGraphics dots;
};

TEST_F(DotsPanelTest, EightDotsARowTwentyRowsInsetByTwoPixels)
{
  ASSERT_NE(Dot(1), nullptr);
  ASSERT_NE(Dot(160), nullptr);
  // The 319.2 px column splits into eight cells of 39.9 px and its 524 px height into twenty rows
  // of 26.2 px. Dot 1 is inset 2 px: 8 + 2 = 10 to 8 + 39.9 - 2 = 45.9, and 10 to 32.2.
  EXPECT_TRUE(Near(Dot(1)->GetRECT(), IRECT(10.f, 10.f, 45.9f, 32.2f)));
  EXPECT_NEAR(Dot(8)->GetRECT().R, 327.2f - 2.f, 0.01f);
  EXPECT_NEAR(Dot(9)->GetRECT().L, 10.f, 0.01f);
  EXPECT_NEAR(Dot(9)->GetRECT().T, 8.f + 26.2f + 2.f, 0.01f);
  EXPECT_NEAR(Dot(160)->GetRECT().R, 325.2f, 0.01f);
  EXPECT_NEAR(Dot(160)->GetRECT().B, 530.f, 0.01f);
  int inGroup = 0;
  // The group count ties the number of dots drawn to kNumDots.
  dots.ForControlInGroup("dots", [&](IControl*) { ++inGroup; });
  EXPECT_EQ(inGroup, kNumDots);
}

TEST_F(DotsPanelTest, StatusLabelAndButtonsSitAboveTheColumn)
{
  EXPECT_TRUE(Near(status.GetControlWithTag(kCtrlTagStatus)->GetRECT(), IRECT(12.f, 12.f, 132.f, 40.f)));
  std::vector<IRECT> buttons;
  status.ForAllControls([&](IControl* c) {
    // The two buttons are the only controls here with neither a tag nor a group.
    if (c->GetTag() == kNoTag && std::string(c->GetGroup()).empty())
      buttons.push_back(c->GetRECT());
  });
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_TRUE(Near(buttons[0], IRECT(134.f, 14.f, 225.6f, 38.f)));
  EXPECT_TRUE(Near(buttons[1], IRECT(229.6f, 14.f, 321.2f, 38.f)));
}

TEST_F(DotsPanelTest, ADotReportsItsIndexAndStateAndTheButtonsTouchNoDot)
{
  // Dot 5 is index 4 in both mDotStates and the message, and its new state travels as a single
  // byte.
  ClickCentreOf(Dot(5));
  EXPECT_EQ(gui.mDotStates[4], 1);
  ASSERT_EQ(log.mMessages.size(), 1u);
  EXPECT_EQ(log.mMessages[0].msgTag, kMsgTagDotSwitch);
  EXPECT_EQ(log.mMessages[0].ctrlTag, 4);
  EXPECT_EQ(log.mMessages[0].data, std::string(1, '\1'));

  ClickCentreOf(Dot(5));
  EXPECT_EQ(gui.mDotStates[4], 0);
  EXPECT_EQ(log.mMessages.back().data, std::string(1, '\0'));

  log.mMessages.clear();
  // x 180 and 275 fall inside the first and second button. They send select-all and select-none
  // without a control tag, and no dot value changes.
  status.OnMouseDown(180, 26, IMouseMod(true));
  status.OnMouseUp(180, 26, IMouseMod(true));
  status.OnMouseDown(275, 26, IMouseMod(true));
  status.OnMouseUp(275, 26, IMouseMod(true));
  ASSERT_EQ(log.mMessages.size(), 2u);
  EXPECT_EQ(log.mMessages[0].msgTag, kMsgTagDotsAll);
  EXPECT_EQ(log.mMessages[0].ctrlTag, kNoTag);
  EXPECT_EQ(log.mMessages[1].msgTag, kMsgTagDotsNone);
  for (int n = 1; n <= kNumDots; ++n)
    EXPECT_EQ(Dot(n)->GetValue(), 0.0) << "dot " << n;
}

} // namespace

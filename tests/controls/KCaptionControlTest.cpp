/*
 * Tests the caption control in a headless scene with three parameters: a time from 0 to 100 ms
 * with default 10, a four-state enum with default 2, and a 21-state shape enum. The fixture
 * attaches captions whose action counts its runs. Helpers return the pending menu's texts and
 * checked item, and the colour of the state light near the box's bottom-right corner. The tests
 * cover the send-to-group and send-to-all toggles and their messages, enum menus in recorded
 * display orders, drag steps, alt-click default, shown text and text entry, redraw only on change,
 * cursor and drop shadow.
 */
#include "controls/KCaptionControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitControlHarness.h"
#include "SharedMenuProbe.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;
using iplug::IParam;
using namespace kl::test;
using namespace kl::test::sharedMenu;

namespace
{
// The box is 120 by 30, and its height is the drag distance used in the drag table.
const IRECT kBox(50.f, 50.f, 170.f, 80.f);
const IColor kFill(255, 40, 40, 40);
// No shadow, no frame and a transparent highlight leave the fill colour as the light pixel while
// both states are off.
const IVStyle kCaptionStyle =
  DEFAULT_STYLE.WithDrawShadows(false).WithDrawFrame(false).WithColor(EVColor::kFG, kFill).WithColor(EVColor::kHL,
                                                                                                     COLOR_TRANSPARENT);
const IText kText(14.f, COLOR_WHITE);

enum TestParams
{
  kTime,
  kFourStates,
  kShape,
};

// The shapes' texts in value order, and the order the shape menu lists them in.
const char* const kShapeTexts[] = {"LP Reso.", "LP 6dB",   "LP 12dB",   "LP 18dB",  "LP 24dB",  "HP Reso.", "HP 6dB",
                                   "HP 12dB",  "HP 18dB",  "HP 24dB",   "Bell",     "LS Reso",  "Low Shelf", "HS Reso.",
                                   "High Shelf", "Band Pass", "Notch", "LP 48dB", "HP 48dB", "All Pass", "Tilt"};
// Entry position to value: e.g. position 5 lists value 17 (LP 48dB) and position 6 lists value 5
// (HP Reso.).
const int kShapeMenuValues[] = {0, 1, 2, 3, 4, 17, 5, 6, 7, 8, 9, 18, 10, 11, 12, 13, 14, 15, 16, 19, 20};

// IMouseMod's first flag is the left button and its second the right.
IMouseMod Left() { return IMouseMod(true); }
IMouseMod Right() { return IMouseMod(false, true); }

class Captions : public ::testing::Test
{
protected:
  Captions()
  {
    // A default of 10 in 0 to 100 is the normalized 0.1 that alt-click returns to.
    mScene.mDelegate.addParam(kTime).InitDouble("Time", 10.0, 0.0, 100.0, 0.1, "ms");
    IParam& four = mScene.mDelegate.addParam(kFourStates);
    // Default value 2, which the unordered menu marks as checked.
    four.InitEnum("Four", 2, 4);
    const char* fourTexts[] = {"Zero", "One", "Two", "Three"};
    for (int v = 0; v < 4; ++v)
      four.SetDisplayText(v, fourTexts[v]);
    IParam& shape = mScene.mDelegate.addParam(kShape);
    shape.InitEnum("Shape", 10, 21);
    for (int v = 0; v < 21; ++v)
      shape.SetDisplayText(v, kShapeTexts[v]);
  }

  KCaptionControl* AttachCaption(int paramIdx)
  {
    auto* caption = mScene.attach(new KCaptionControl(kBox, paramIdx, kText, kCaptionStyle, true, ""));
    // Every run of the caption's action increments mActions, so tests can count them.
    caption->SetActionFunction([this](IControl*) { ++mActions; });
    return caption;
  }

  std::vector<std::string> PendingMenuTexts() const { return pendingTexts(mScene); }

  int CheckedItem() const
  {
    // Gives the first checked entry, or -1 when no menu is pending or nothing is checked.
    const IPopupMenu* menu = mScene.mGraphics.GetPendingPopupMenu();
    for (int i = 0; menu && i < menu->NItems(); ++i)
      if (menu->IsItemChecked(i))
        return i;
    return -1;
  }

  IColor Light()
  {
    mScene.mGraphics.DrawAll();
    // Sampled 7 pixels inside the bottom-right corner, where the state light's colour is read.
    return mScene.pixel(kBox.R - 7.f, kBox.B - 7.f);
  }

  KitScene mScene;
  int mActions = 0;
};
} // namespace

// Each menu pick toggles one state and sends its message with the new state as one byte.
TEST_F(Captions, ContextMenuTogglesStatesMessagesAndLight)
{
  AttachCaption(kTime);
  EXPECT_EQ(colorDistance(Light(), kFill), 0);

  struct Step
  {
    int pick;
    int tag;
    uint8_t state;
    IColor light;
  };
  // Group on gives amber; all on as well gives light blue; all off returns to amber; group off
  // returns to the fill.
  const Step steps[] = {
    {0, kMsgTagSendToGroup, 1, kAmber},
    {1, kMsgTagSendToAll, 1, kLightBlue},
    {1, kMsgTagSendToAll, 0, kAmber},
    {0, kMsgTagSendToGroup, 0, kFill},
  };
  bool group = false;
  bool all = false;
  for (const Step& s : steps)
  {
    SCOPED_TRACE(s.pick);
    rightClick(mScene, 60.f, 70.f);
    // Both entries are offered on every right-click, and their check marks track the toggled
    // states.
    ASSERT_EQ(PendingMenuTexts(), (std::vector<std::string>{"Send to group", "Send to all"}));
    const IPopupMenu* menu = mScene.mGraphics.GetPendingPopupMenu();
    EXPECT_EQ(menu->IsItemChecked(0), group);
    EXPECT_EQ(menu->IsItemChecked(1), all);

    mScene.mDelegate.mMessages.clear();
    ASSERT_TRUE(mScene.mGraphics.ChoosePopupMenuItem(s.pick));
    (s.pick == 0 ? group : all) = s.state;

    ASSERT_EQ(mScene.mDelegate.mMessages.size(), 1u);
    const auto& msg = mScene.mDelegate.mMessages[0];
    EXPECT_EQ(msg.msgTag, s.tag);
    EXPECT_EQ(msg.ctrlTag, kTime);
    // The payload is one byte holding the new state.
    EXPECT_EQ(msg.data, std::string(1, static_cast<char>(s.state)));
    EXPECT_EQ(colorDistance(Light(), s.light), 0);
  }
  // Toggling states neither runs the action nor edits the parameter.
  EXPECT_EQ(mActions, 0);
  EXPECT_TRUE(mScene.mDelegate.mParamEdits.empty());
}

TEST_F(Captions, UnboundReadOutSendsWithControlTagMinusOne)
{
  mScene.attach(new KCaptionControl(kBox, kNoParameter, kText, kCaptionStyle, true, ""));
  mScene.mGraphics.OnMouseDown(60.f, 70.f, Right());
  mScene.mGraphics.ChoosePopupMenuItem(1);

  ASSERT_EQ(mScene.mDelegate.mMessages.size(), 1u);
  EXPECT_EQ(mScene.mDelegate.mMessages[0].msgTag, kMsgTagSendToAll);
  // A caption bound to no parameter sends -1 as its control tag.
  EXPECT_EQ(mScene.mDelegate.mMessages[0].ctrlTag, -1);
}

// A dismissed context menu changes no state; the next menu the caption opens is its enum menu,
// whose pick sets the parameter without the shared handler.
TEST_F(Captions, DismissedContextMenuLeavesTheEnumMenuToTheParameter)
{
  KCaptionControl* caption = AttachCaption(kFourStates);
  mScene.mGraphics.OnMouseDown(60.f, 70.f, Right());
  mScene.mGraphics.DismissPopupMenu();

  EXPECT_TRUE(mScene.mDelegate.mMessages.empty());
  // The dismissed menu still counts as one action run, yet changes no state or light.
  EXPECT_EQ(mActions, 1);
  EXPECT_EQ(colorDistance(Light(), kFill), 0);

  mScene.click(60.f, 70.f);
  EXPECT_EQ(PendingMenuTexts(), (std::vector<std::string>{"Zero", "One", "Two", "Three"}));
  mScene.mGraphics.ChoosePopupMenuItem(3);

  EXPECT_TRUE(mScene.mDelegate.mMessages.empty());
  // Value 3 of four states is normalized 1.0.
  EXPECT_DOUBLE_EQ(caption->GetValue(), 1.0);
  EXPECT_DOUBLE_EQ(mScene.mDelegate.GetParam(kFourStates)->Value(), 3.0);
  EXPECT_EQ(mActions, 2);
  EXPECT_EQ(colorDistance(Light(), kFill), 0);
}

TEST_F(Captions, EnumMenuFollowsTheRecordedDisplayOrder)
{
  KCaptionControl* caption = AttachCaption(kFourStates);
  // Value 0 goes to position 1, 1 to 0, 2 to 3 and 3 to 2, giving One, Zero, Three, Two.
  const int positions[] = {1, 0, 3, 2};
  for (int v = 0; v < 4; ++v)
    caption->SetEnumDisplayOrder(v, positions[v]);

  mScene.click(60.f, 70.f);
  EXPECT_EQ(PendingMenuTexts(), (std::vector<std::string>{"One", "Zero", "Three", "Two"}));
  EXPECT_EQ(CheckedItem(), 3) << "the current value 2 is listed last";

  // Entry 0 shows "One", so value 1 is set.
  mScene.mGraphics.ChoosePopupMenuItem(0);
  EXPECT_DOUBLE_EQ(mScene.mDelegate.GetParam(kFourStates)->Value(), 1.0);
  EXPECT_EQ(mActions, 1);
}

// The shape menu's custom order: the entry's position is never the value.
TEST_F(Captions, ShapeMenuPicksTheShapeBehindTheEntry)
{
  KCaptionControl* caption = AttachCaption(kShape);
  // SetEnumDisplayOrder takes the value first and its menu position second.
  for (int position = 0; position < 21; ++position)
    caption->SetEnumDisplayOrder(kShapeMenuValues[position], position);

  std::vector<std::string> listed;
  for (int value : kShapeMenuValues)
    listed.emplace_back(kShapeTexts[value]);

  // At each chosen position the value differs from the position, e.g. position 20 holds value 20
  // but position 11 holds 18.
  for (int position : {5, 6, 11, 12, 18, 20})
  {
    SCOPED_TRACE(position);
    mScene.click(60.f, 70.f);
    EXPECT_EQ(PendingMenuTexts(), listed);
    mScene.mGraphics.ChoosePopupMenuItem(position);
    const IParam* param = mScene.mDelegate.GetParam(kShape);
    EXPECT_DOUBLE_EQ(param->Value(), kShapeMenuValues[position]);
    EXPECT_STREQ(param->GetDisplayText(param->Value()), listed[position].c_str());
  }
}

TEST_F(Captions, EnumMenuWithoutRecordedOrderListsValueOrder)
{
  AttachCaption(kFourStates);
  mScene.click(60.f, 70.f);
  EXPECT_EQ(PendingMenuTexts(), (std::vector<std::string>{"Zero", "One", "Two", "Three"}));
  EXPECT_EQ(CheckedItem(), 2);
}

// Entries naming values the parameter lacks are left out; duplicates pick the same value.
TEST_F(Captions, DisplayOrderWithUnknownAndRepeatedValues)
{
  KCaptionControl* caption = AttachCaption(kFourStates);
  // Values 9 and -1 lie outside 0 to 3 and are dropped; value 3 appears at positions 1 and 3, then
  // 0 at 4, so entry 2 is "Zero".
  caption->SetEnumDisplayOrder(9, 0);
  caption->SetEnumDisplayOrder(3, 1);
  caption->SetEnumDisplayOrder(-1, 2);
  caption->SetEnumDisplayOrder(3, 3);
  caption->SetEnumDisplayOrder(0, 4);

  mScene.click(60.f, 70.f);
  EXPECT_EQ(PendingMenuTexts(), (std::vector<std::string>{"Three", "Three", "Zero"}));
  mScene.mGraphics.ChoosePopupMenuItem(2);
  EXPECT_DOUBLE_EQ(mScene.mDelegate.GetParam(kFourStates)->Value(), 0.0);
}

// A drag over the caption's full height moves the normalized value by 1/4 (1/40 fine), clamped.
TEST_F(Captions, VerticalDragTable)
{
  struct Case
  {
    double start;
    float dY;
    IMouseMod mod;
    double expected;
  };
  const float h = kBox.H();
  // A full-height upward drag adds 0.25: 0.1 becomes 0.35. Either of the third or fourth modifier
  // flags scales it to 0.025, giving 0.125. 0.9 clamps to 1.0 and a double-height drop from 0.1
  // clamps to 0.
  const Case cases[] = {
    {0.1, -h, Left(), 0.35},
    {0.5, h, Left(), 0.25},
    {0.1, -h, IMouseMod(true, false, true), 0.125},
    {0.1, -h, IMouseMod(true, false, false, true), 0.125},
    {0.9, -h, Left(), 1.0},
    {0.1, 2.f * h, Left(), 0.0},
  };
  KCaptionControl* caption = AttachCaption(kTime);
  for (const Case& c : cases)
  {
    caption->SetValue(c.start);
    mScene.mGraphics.OnMouseDown(60.f, 70.f, c.mod);
    mScene.mGraphics.OnMouseDrag(60.f, 70.f + c.dY, 0.f, c.dY, c.mod);
    mScene.mGraphics.OnMouseUp(60.f, 70.f + c.dY, c.mod);
    EXPECT_NEAR(caption->GetValue(), c.expected, 1e-9) << c.start << " " << c.dY;
    // The delegate's last recorded edit carries the same normalized value.
    EXPECT_NEAR(mScene.mDelegate.mParamEdits.back().second, c.expected, 1e-9);
  }
}

TEST_F(Captions, UnboundCaptionIgnoresDragAndClick)
{
  KCaptionControl* caption = AttachCaption(kNoParameter);
  mScene.mGraphics.OnMouseDown(60.f, 70.f, Left());
  mScene.mGraphics.OnMouseDrag(60.f, 40.f, 0.f, -30.f, Left());
  mScene.mGraphics.OnMouseUp(60.f, 40.f, Left());
  // Value, action count and menu are all untouched.
  EXPECT_EQ(caption->GetValue(), 0.0);
  EXPECT_EQ(mActions, 0);
  EXPECT_EQ(mScene.mGraphics.GetPendingPopupMenu(), nullptr);
}

TEST_F(Captions, AltClickRestoresTheDefault)
{
  KCaptionControl* caption = AttachCaption(kTime);
  caption->SetValue(0.8);
  mScene.click(60.f, 70.f, IMouseMod(true, false, false, false, true));
  // Back to 0.1 normalized, which is 10 ms.
  EXPECT_DOUBLE_EQ(caption->GetValue(), 0.1);
  EXPECT_DOUBLE_EQ(mScene.mDelegate.GetParam(kTime)->Value(), 10.0);
}

TEST_F(Captions, BoundCaptionShowsDisplayAndUnitOverSetText)
{
  KCaptionControl* caption = AttachCaption(kTime);
  caption->SetValue(0.25);
  caption->SetText("typed");
  EXPECT_STREQ(caption->GetStr(), "typed");

  mScene.mGraphics.DrawAll();
  WDL_String display;
  mScene.mDelegate.GetParam(kTime)->GetDisplay(0.25, true, display);
  // Drawing replaces the set text with the parameter's display text plus " ms".
  EXPECT_EQ(std::string(caption->GetStr()), std::string(display.Get()) + " ms");
}

// The typed text is shown until the next SetText, and the action runs once for it.
TEST_F(Captions, UnboundDoubleClickEditsTheShownText)
{
  KCaptionControl* caption = AttachCaption(kNoParameter);
  caption->SetText("-14.2");
  mScene.mGraphics.OnMouseDblClick(60.f, 70.f, Left());
  // The text entry opens holding the text currently shown.
  EXPECT_STREQ(mScene.mGraphics.GetPendingTextEntry(), "-14.2");

  mScene.mGraphics.CommitTextEntry("hello");
  EXPECT_STREQ(caption->GetStr(), "hello");
  EXPECT_EQ(mActions, 1);

  mScene.mGraphics.DrawAll();
  EXPECT_STREQ(caption->GetStr(), "hello");
  caption->SetText("-13.0");
  EXPECT_STREQ(caption->GetStr(), "-13.0");
}

// Read-outs are set on every timer tick: the same text again draws nothing.
TEST_F(Captions, ReadOutRedrawsOnlyWhenItsTextChanges)
{
  KCaptionControl* caption = AttachCaption(kNoParameter);
  caption->SetText("-14.2");
  mScene.mGraphics.RenderFrame();
  caption->SetText("-14.2");
  // RenderFrame returns the area redrawn, which is empty when the text did not change.
  EXPECT_TRUE(mScene.mGraphics.RenderFrame().Empty());
  caption->SetText("-14.3");
  EXPECT_FALSE(mScene.mGraphics.RenderFrame().Empty());
}

TEST_F(Captions, ActionConstructorRunsItsActionOnceAfterTextEntry)
{
  int runs = 0;
  mScene.attach(new KCaptionControl(kBox, [&](IControl*) { ++runs; }, kText, kCaptionStyle, false, ""));
  mScene.mGraphics.OnMouseDblClick(60.f, 70.f, Left());
  mScene.mGraphics.CommitTextEntry("x");
  EXPECT_EQ(runs, 1);
}

TEST_F(Captions, BoundDoubleClickPromptsForTheParameter)
{
  KCaptionControl* caption = AttachCaption(kTime);
  mScene.mGraphics.OnMouseDblClick(60.f, 70.f, Left());
  ASSERT_NE(mScene.mGraphics.GetPendingTextEntry(), nullptr);
  mScene.mGraphics.CommitTextEntry("42");
  EXPECT_DOUBLE_EQ(mScene.mDelegate.GetParam(kTime)->Value(), 42.0);
  // 42 in the range 0 to 100 is 0.42 normalized.
  EXPECT_DOUBLE_EQ(caption->GetValue(), 0.42);
}

// The framework's own menu of an enumerated caption (on double-click) sets the value and runs
// the action once.
TEST_F(Captions, FrameworkEnumPromptRunsTheActionOnce)
{
  KCaptionControl* caption = AttachCaption(kFourStates);
  mScene.mGraphics.OnMouseDblClick(60.f, 70.f, Left());
  ASSERT_EQ(PendingMenuTexts(), (std::vector<std::string>{"Zero", "One", "Two", "Three"}));
  mScene.mGraphics.ChoosePopupMenuItem(1);
  // Value 1 of four states is normalized 1/3.
  EXPECT_DOUBLE_EQ(caption->GetValue(), 1.0 / 3.0);
  EXPECT_EQ(mActions, 1);
}

TEST_F(Captions, HoverShowsTheUpDownCursorOnNumericCaptionsOnly)
{
  mScene.mGraphics.EnableMouseOver(true);
  KCaptionControl* numeric = AttachCaption(kTime);
  mScene.mGraphics.OnMouseOver(60.f, 70.f, IMouseMod());
  EXPECT_EQ(mScene.mGraphics.GetMouseCursor(), ECursor::SIZENS);
  EXPECT_TRUE(numeric->GetMouseIsOver());

  mScene.mGraphics.OnMouseOver(300.f, 200.f, IMouseMod());
  EXPECT_EQ(mScene.mGraphics.GetMouseCursor(), ECursor::ARROW);
  EXPECT_FALSE(numeric->GetMouseIsOver());

  KitScene other;
  // An enum-bound caption in a separate scene keeps the arrow cursor, so only numeric captions get
  // up-down.
  other.mDelegate.addParam(0).InitEnum("Enum", 0, 3);
  other.mGraphics.EnableMouseOver(true);
  other.attach(new KCaptionControl(kBox, 0, kText, kCaptionStyle, true, ""));
  other.mGraphics.OnMouseOver(60.f, 70.f, IMouseMod());
  EXPECT_EQ(other.mGraphics.GetMouseCursor(), ECursor::ARROW);
}

TEST_F(Captions, DisabledContextMenuDoesNotOpen)
{
  KCaptionControl* caption = AttachCaption(kTime);
  caption->EnableContextMenu(false);
  mScene.mGraphics.OnMouseDown(60.f, 70.f, Right());
  EXPECT_EQ(mScene.mGraphics.GetPendingPopupMenu(), nullptr);
}

// With shadows on, the shape is drawn in a layer that gets the style's drop shadow.
TEST_F(Captions, StyleDropShadowFallsBelowRightOfTheShape)
{
  const IColor shadow(255, 0, 0, 255);
  // A zero offset and zero blur at full opacity make the drop shadow a solid copy moved 4 pixels
  // right and down.
  const IVStyle style = kCaptionStyle.WithDrawShadows(true)
                          .WithShadowOffset(0.f)
                          .WithWidgetFrac(0.6f)
                          .WithColor(EVColor::kSH, shadow)
                          .WithDropShadowX(4.f)
                          .WithDropShadowY(4.f)
                          .WithDropShadowBlur(0.f)
                          .WithDropShadowOpacity(1.f);
  mScene.attach(new KCaptionControl(kBox, kNoParameter, kText, style, true, ""));
  KitScene flat;
  flat.attach(new KCaptionControl(kBox, kNoParameter, kText, style.WithDrawShadows(false), true, ""));
  mScene.mGraphics.DrawAll();
  flat.mGraphics.DrawAll();

  // The widget is the box scaled by 0.6 about its centre: (74, 56) to (146, 74).
  EXPECT_LE(colorDistance(mScene.pixel(148.f, 76.f), shadow), 2);
  EXPECT_LE(colorDistance(mScene.pixel(80.f, 60.f), kFill), 2);
  // x = 71 lies left of the widget at 74, where a shadow moved right and down cannot reach.
  EXPECT_GT(colorDistance(mScene.pixel(71.f, 60.f), shadow), 200);
  // The same point in the shadowless scene has no shadow colour, so the shadow comes from the
  // style's flag.
  EXPECT_GT(colorDistance(flat.pixel(148.f, 76.f), shadow), 200);
}

/*
 * Tests the prompts IGraphics raises over the editor: popup menus, text entry, message boxes and
 * file dialogs. Each test opens a prompt through a control or a direct call, then closes it with
 * input events or with the test context's hooks (ChoosePopupMenuItem, CommitTextEntry,
 * QueueFileDialogAnswer, SetFileDialogHandler) and checks parameter values, the delegate's
 * recorded mParamEdits, what PromptTarget received, and rendered pixels. PromptsTest puts a white
 * panel behind everything, so overlays are measured against white. Two parameterised suites
 * tabulate keystroke sequences and committed strings, named for gtest by caseName.
 */
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "GraphicsFixture.h"
#include "platform/igraphics/IControls.h"
#include "support/NamedCase.h"

namespace kl::test
{
namespace
{

// Remembers what reached it from the prompts.
class PromptTarget : public ProbeControl
{
public:
  using ProbeControl::ProbeControl;

  void OnPopupMenuSelection(IPopupMenu* menu, int valIdx) override
  {
    // A null menu means the menu closed without a choice and is stored as -100; the base handler
    // is then called, which the tests rely on to set a bound parameter.
    mMenuResults.push_back(menu ? menu->GetChosenItemIdx() : -100);
    IControl::OnPopupMenuSelection(menu, valIdx);
  }
  // Keeps every completed string in order and the value index of the last one.
  void OnTextEntryCompletion(const char* str, int valIdx) override
  {
    mTexts.emplace_back(str);
    mTextValIdx = valIdx;
  }

  std::vector<int> mMenuResults;
  std::vector<std::string> mTexts;
  // -2 means no entry has completed yet.
  int mTextValIdx = -2;
};

class PromptsTest : public GraphicsTest
{
protected:
  // The white panel gives probes of menus, boxes and shadows a known background.
  PromptsTest() { graphics().AttachPanelBackground(COLOR_WHITE); }

  // Value() is in the parameter's own units: dB for Gain, the choice index for Mode.
  double Gain() { return mDelegate.GetParam(kGain)->Value(); }
  double Mode() { return mDelegate.GetParam(kMode)->Value(); }
};

TEST_F(PromptsTest, CaptionOfAnEnumOpensAMenuWhoseChoiceSetsTheParameter)
{
  auto* caption = new ICaptionControl(IRECT(100, 100, 200, 130), kMode, IText(14), COLOR_LIGHT_GRAY);
  graphics().AttachControl(caption);
  // Mode 1 in the range 0..2 is 0.5 normalised, so the caption's value matches the parameter
  // before the click.
  mDelegate.GetParam(kMode)->Set(1);
  caption->SetValueFromDelegate(0.5);
  graphics().OnMouseDown(150, 115, IMouseMod(true));
  graphics().OnMouseUp(150, 115, IMouseMod(true));
  IPopupMenu* menu = graphics().GetPendingPopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->NItems(), 3);
  EXPECT_STREQ(menu->GetItem(2)->GetText(), "Triple");
  EXPECT_TRUE(menu->GetItem(1)->GetChecked());
  EXPECT_FALSE(menu->GetItem(0)->GetChecked());
  graphics().RenderFrame();
  save("popup-menu");
  // The open menu is drawn just below the caption with a 250-grey panel.
  EXPECT_TRUE(colorNear(graphics().GetPixel(105, 135), IColor(255, 250, 250, 250)));

  EXPECT_TRUE(graphics().ChoosePopupMenuItem(2));
  EXPECT_EQ(graphics().GetPendingPopupMenu(), nullptr);
  EXPECT_EQ(Mode(), 2.0);
  // Choosing item 2 sets Mode to 2, which is 1.0 normalised.
  EXPECT_DOUBLE_EQ(caption->GetValue(), 1.0);
  graphics().RenderFrame();
  EXPECT_TRUE(colorNear(graphics().GetPixel(105, 135), COLOR_WHITE));
}

TEST_F(PromptsTest, DismissedMenuAndDisabledItemsLeaveEverythingAsItWas)
{
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200), COLOR_RED, kMode);
  graphics().AttachControl(target);
  IPopupMenu menu("Modes");
  menu.AddItem("One");
  menu.AddItem("Two", -1, IPopupMenu::Item::kDisabled);
  graphics().CreatePopupMenu(*target, menu, IRECT(100, 100, 200, 120), 0);
  // Item 1 is disabled and item 7 does not exist; neither is chosen, and the menu stays pending.
  EXPECT_FALSE(graphics().ChoosePopupMenuItem(1));
  EXPECT_FALSE(graphics().ChoosePopupMenuItem(7));
  EXPECT_EQ(graphics().GetPendingPopupMenu(), &menu);

  // Escape, a click outside and a newer menu each dismiss with no choice.
  EXPECT_TRUE(graphics().OnKeyDown(EKey::Escape));
  // Each reopening follows a dismissal; replacing the menu with other and then dismissing other
  // make the third and fourth dismissals, so four -100 results are expected.
  graphics().CreatePopupMenu(*target, menu, IRECT(100, 100, 200, 120), 0);
  graphics().OnMouseDown(900, 500, IMouseMod(true));
  graphics().CreatePopupMenu(*target, menu, IRECT(100, 100, 200, 120), 0);
  IPopupMenu other;
  other.AddItem("Only");
  graphics().CreatePopupMenu(*target, other, IRECT(100, 100, 200, 120), 0);
  graphics().DismissPopupMenu();
  EXPECT_EQ(target->mMenuResults, (std::vector<int>{-100, -100, -100, -100}));
  // No dismissal may set a parameter, leave a chosen index, or pass mouse events to the target.
  EXPECT_TRUE(mDelegate.mParamEdits.empty());
  EXPECT_EQ(menu.GetChosenItemIdx(), -1);
  EXPECT_TRUE(target->mEvents.empty());
}

TEST_F(PromptsTest, MenuItemsAreChosenByClickingThemAndEmptyMenusStillOpen)
{
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200));
  graphics().AttachControl(target);
  IPopupMenu menu;
  menu.AddItem("A");
  menu.AddItem("B");
  graphics().CreatePopupMenu(*target, menu, IRECT(100, 100, 200, 120), 0);
  // Items are 20 px rows under the anchor.
  graphics().OnMouseDown(110, 120 + 20 + 10, IMouseMod(true));
  // The anchor ends at y 120, so item A spans rows 120..140 and B 140..160; the press at y 150
  // chooses index 1.
  EXPECT_EQ(target->mMenuResults, (std::vector<int>{1}));
  IPopupMenu empty;
  graphics().CreatePopupMenu(*target, empty, IRECT(100, 100, 200, 120), 0);
  EXPECT_EQ(graphics().GetPendingPopupMenu(), &empty);
  graphics().DismissPopupMenu();
}

TEST_F(PromptsTest, TextEntryOnAParameterAppliesTheNumberAndCancelChangesNothing)
{
  // Opening text entry requires a rendered frame first; the value is then clicked in the knob's
  // bottom 10 px.
  auto* knob = new IVKnobControl(IRECT(100, 100, 200, 220), kGain, "Gain", DEFAULT_STYLE, true);
  graphics().AttachControl(knob);
  graphics().RenderFrame();
  const IRECT valueArea = knob->GetRECT().GetFromBottom(10);
  graphics().OnMouseDown(valueArea.MW(), valueArea.MH(), IMouseMod(true));
  graphics().OnMouseUp(valueArea.MW(), valueArea.MH(), IMouseMod(true));
  ASSERT_NE(graphics().GetPendingTextEntry(), nullptr);
  EXPECT_STREQ(graphics().GetPendingTextEntry(), "0.0");

  graphics().CancelTextEntry();
  EXPECT_EQ(graphics().GetPendingTextEntry(), nullptr);
  EXPECT_TRUE(mDelegate.mParamEdits.empty());

  // Reopens the entry directly without clicking.
  knob->PromptUserInput(valueArea, 0);
  // A rejected string still closes the entry and returns true, but sends no edit.
  EXPECT_TRUE(graphics().CommitTextEntry("not a number"));
  EXPECT_TRUE(mDelegate.mParamEdits.empty());

  knob->PromptUserInput(valueArea, 0);
  EXPECT_TRUE(graphics().CommitTextEntry("6"));
  EXPECT_DOUBLE_EQ(Gain(), 6.0);
  // Gain runs from -24 to 24 dB, so 6 dB is (6 + 24) / 48 = 0.625 normalised.
  EXPECT_NEAR(knob->GetValue(), 30.0 / 48.0, 1e-9);

  knob->PromptUserInput(valueArea, 0);
  EXPECT_TRUE(graphics().CommitTextEntry("99"));
  EXPECT_DOUBLE_EQ(Gain(), 24.0);
  // With no entry pending, committing returns false.
  EXPECT_FALSE(graphics().CommitTextEntry("1"));
}

TEST_F(PromptsTest, KeysEditTheEntryAndEnterCommitsIt)
{
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200));
  graphics().AttachControl(target);
  // Trace of the keys below: the entry opens with "ab" selected; End leaves the caret after b, "c"
  // gives "abc", the two-byte character is appended and Backspace removes it whole, Left puts the
  // caret before c, "X" gives "abXc", and Home then Delete remove a, leaving "bXc".
  graphics().CreateTextEntry(*target, IText(14), IRECT(100, 100, 300, 130), "ab", 3);
  graphics().OnKeyDown(EKey::End);
  graphics().OnKeyDown(EKey::Char, "c");
  graphics().OnKeyDown(EKey::Char, "\xc3\xa9");
  graphics().OnKeyDown(EKey::Backspace);
  graphics().OnKeyDown(EKey::Left);
  graphics().OnKeyDown(EKey::Char, "X");
  graphics().OnKeyDown(EKey::Home);
  graphics().OnKeyDown(EKey::Delete);
  EXPECT_STREQ(graphics().GetPendingTextEntry(), "bXc");
  graphics().RenderFrame();
  save("text-entry");
  // Enter commits to the target with value index 3; afterwards no entry is open, so keys are not
  // handled.
  EXPECT_TRUE(graphics().OnKeyDown(EKey::Enter));
  EXPECT_EQ(target->mTexts, (std::vector<std::string>{"bXc"}));
  EXPECT_EQ(target->mTextValIdx, 3);
  EXPECT_FALSE(graphics().OnKeyDown(EKey::Char, "z"));

  graphics().CreateTextEntry(*target, IText(14), IRECT(100, 100, 300, 130), "keep", 0);
  graphics().OnKeyDown(EKey::Char, "x");
  // Escape cancels: nothing new reaches the target and the entry closes.
  graphics().OnKeyDown(EKey::Escape);
  EXPECT_EQ(target->mTexts.size(), 1u);
  EXPECT_EQ(graphics().GetPendingTextEntry(), nullptr);
}

// One key of a typing sequence; Char carries its text.
struct Keystroke
{
  EKey key;
  // Set only for EKey::Char; null for editing keys.
  const char* text = nullptr;
};

struct EditingCase : NamedCase
{
  const char* start;
  std::vector<Keystroke> keys;
  const char* expected;
};

class TextEntryEditing : public PromptsTest, public testing::WithParamInterface<EditingCase>
{
};

// The entry opens with its text selected, as a desktop text field does, and the keys edit it
// whole characters at a time.
TEST_P(TextEntryEditing, KeysGiveTheTextAPersonExpects)
{
  // kNoValIdx keeps the entry unbound, so only the text itself is checked.
  const EditingCase& c = GetParam();
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200));
  graphics().AttachControl(target);
  graphics().CreateTextEntry(*target, IText(14), IRECT(100, 100, 300, 130), c.start, kNoValIdx);
  for (const Keystroke& k : c.keys)
    EXPECT_TRUE(graphics().OnKeyDown(k.key, k.text));
  ASSERT_NE(graphics().GetPendingTextEntry(), nullptr);
  EXPECT_STREQ(graphics().GetPendingTextEntry(), c.expected);
}

const Keystroke kBackspace{EKey::Backspace};
const Keystroke kDelete{EKey::Delete};
const Keystroke kLeft{EKey::Left};
const Keystroke kRight{EKey::Right};
const Keystroke kHome{EKey::Home};
const Keystroke kEnd{EKey::End};
const Keystroke kSelectAll{EKey::SelectAll};

// Wraps typed text in a Char keystroke.
Keystroke Typed(const char* text)
{
  return {EKey::Char, text};
}

// Example trace, LeftAndRightMoveOneCharacter: End puts the caret at 3, Left and Left move it to
// 1, Right to 2, and X lands between b and c, giving "abXc". The multibyte cases check that caret
// moves and deletions step over both bytes of a two-byte character.
INSTANTIATE_TEST_SUITE_P(
  Cases, TextEntryEditing,
  testing::Values(
    EditingCase{"TypingReplacesThePrefilledText", "1000", {Typed("2"), Typed("0"), Typed("0"), Typed("0")}, "2000"},
    EditingCase{"BackspaceClearsTheSelection", "0.0", {kBackspace, Typed("-"), Typed("1"), Typed("2")}, "-12"},
    EditingCase{"DeleteClearsTheSelection", "0.0", {kDelete}, ""},
    EditingCase{"EndKeepsTheTextAndAppends", "ab", {kEnd, Typed("c")}, "abc"},
    EditingCase{"HomeInsertsInFront", "ab", {kHome, Typed("X")}, "Xab"},
    EditingCase{"LeftEndsTheSelectionAtItsStart", "ab", {kLeft, Typed("X")}, "Xab"},
    EditingCase{"RightEndsTheSelectionAtItsEnd", "ab", {kRight, Typed("X")}, "abX"},
    EditingCase{"LeftAndRightMoveOneCharacter", "abc", {kEnd, kLeft, kLeft, kRight, Typed("X")}, "abXc"},
    EditingCase{"BackspaceRemovesAWholeCharacter", "a\xc3\xa9", {kEnd, kBackspace}, "a"},
    EditingCase{"DeleteRemovesAWholeCharacter", "a\xc3\xa9" "b", {kHome, kRight, kDelete}, "ab"},
    EditingCase{"LeftStepsOverAWholeCharacter", "a\xc3\xa9", {kEnd, kLeft, Typed("X")}, "aX\xc3\xa9"},
    EditingCase{"NothingToRemoveAtTheEnds", "ab", {kHome, kBackspace, kEnd, kDelete}, "ab"},
    EditingCase{"CtrlASelectsEverythingAgain", "ab", {kEnd, Typed("c"), kSelectAll, Typed("z")}, "z"},
    EditingCase{"CtrlAThenBackspaceEmpties", "ab", {kHome, kSelectAll, kBackspace}, ""}),
  caseName);

struct EnteredTextCase : NamedCase
{
  int paramIdx;
  const char* text;
  // With a value, exactly one edit must reach the delegate; without one, none.
  std::optional<double> value; // none: the parameter keeps its value
};

class TextEntryCommit : public PromptsTest, public testing::WithParamInterface<EnteredTextCase>
{
};

// A committed entry takes a number in the parameter's unit, optionally followed by that unit, or
// one of its display texts; anything else leaves the parameter as it was and sends nothing.
TEST_P(TextEntryCommit, SetsOnlyAValueTheTextNames)
{
  const EnteredTextCase& c = GetParam();
  iplug::IParam& param = *mDelegate.GetParam(c.paramIdx);
  // Starting every case at 1.0 lets the unchanged cases compare against a known value.
  param.Set(1.0);
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200), COLOR_RED, c.paramIdx);
  graphics().AttachControl(target);
  graphics().CreateTextEntry(*target, IText(14), IRECT(100, 100, 300, 130), "1", 0);
  // Commit returns true and closes the entry whether or not the text is accepted.
  EXPECT_TRUE(graphics().CommitTextEntry(c.text));
  EXPECT_EQ(graphics().GetPendingTextEntry(), nullptr);
  if (c.value)
  {
    ASSERT_EQ(mDelegate.mParamEdits.size(), 1u);
    EXPECT_NEAR(param.Value(), *c.value, 1e-9);
  }
  else
  {
    EXPECT_TRUE(mDelegate.mParamEdits.empty());
    EXPECT_EQ(param.Value(), 1.0);
  }
}

// Accepted forms are a number with optional sign, blanks and the parameter's own unit in any case,
// or an exact display text; out-of-range numbers are clamped, as 10002000 becomes 24. Everything
// else, including text left after the prefill, is rejected.
INSTANTIATE_TEST_SUITE_P(
  Cases, TextEntryCommit,
  testing::Values(
    // Gain: -24 .. 24 dB in steps of 0.1; Mode: Normal, Dual, Triple.
    EnteredTextCase{"BareNumber", kGain, "6", 6.0},
    EnteredTextCase{"NumberAndUnit", kGain, "-3 dB", -3.0},
    EnteredTextCase{"UnitWithoutBlankAnyCase", kGain, "-3db", -3.0},
    EnteredTextCase{"PlusSignAndBlanksAround", kGain, "  +4.5 dB ", 4.5},
    EnteredTextCase{"BeyondTheRangeIsClamped", kGain, "10002000", 24.0},
    EnteredTextCase{"DisplayText", kMode, "Triple", 2.0},
    EnteredTextCase{"NumberOfAnEnum", kMode, "2", 2.0},
    EnteredTextCase{"DecimalComma", kGain, "-3,5", std::nullopt},
    EnteredTextCase{"UnitPrefix", kGain, "2k", std::nullopt},
    EnteredTextCase{"AnotherUnit", kGain, "6 Hz", std::nullopt},
    EnteredTextCase{"TypedAfterThePrefill", kGain, "0.0-12", std::nullopt},
    EnteredTextCase{"DoubleSign", kGain, "+-3", std::nullopt},
    EnteredTextCase{"Hexadecimal", kGain, "0x10", std::nullopt},
    EnteredTextCase{"NotANumber", kGain, "nan", std::nullopt},
    EnteredTextCase{"Infinite", kGain, "-inf dB", std::nullopt},
    EnteredTextCase{"TooLargeForADouble", kGain, "1e999", std::nullopt},
    EnteredTextCase{"Empty", kGain, "", std::nullopt},
    EnteredTextCase{"UnitAlone", kGain, "dB", std::nullopt},
    EnteredTextCase{"DisplayTextWithMore", kMode, "Triple x", std::nullopt}),
  caseName);

// A menu of a control's own making maps its chosen item by index, even when the item's text
// is one of the parameter's display texts; the prompt's menu of display texts maps by the
// value each text stands for, whatever order the texts were declared in.
TEST_F(PromptsTest, AChosenItemSetsTheValueBehindItsPlaceNotItsText)
{
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200), COLOR_RED, kMode);
  graphics().AttachControl(target);
  IPopupMenu groups;
  groups.AddItem("Normal");
  groups.AddItem("Dual");
  // Index 2 repeats the text "Normal", whose parameter value is 0; choosing it must still set Mode
  // to 2.
  groups.AddItem("Normal");
  graphics().CreatePopupMenu(*target, groups, IRECT(100, 100, 200, 120), 0);
  ASSERT_TRUE(graphics().ChoosePopupMenuItem(2));
  EXPECT_EQ(Mode(), 2.0);

  // A new index just past the fixture's parameters.
  constexpr int kReversed = kBypass + 1;
  iplug::IParam& reversed = mDelegate.addParam(kReversed);
  reversed.InitEnum("Reversed", 0, 3);
  // Display texts are declared from the last value to the first, and the prompt menu lists them in
  // that order: item 0 is "Last", which stands for value 2.
  reversed.SetDisplayText(2, "Last");
  reversed.SetDisplayText(1, "Middle");
  reversed.SetDisplayText(0, "First");
  auto* prompted = new PromptTarget(IRECT(300, 100, 400, 200), COLOR_RED, kReversed);
  graphics().AttachControl(prompted);
  // Enables the prompt on this control so PromptUserInput opens the parameter's menu.
  prompted->DisablePrompt(false);
  prompted->PromptUserInput(0);
  ASSERT_NE(graphics().GetPendingPopupMenu(), nullptr);
  ASSERT_STREQ(graphics().GetPendingPopupMenu()->GetItem(0)->GetText(), "Last");
  ASSERT_TRUE(graphics().ChoosePopupMenuItem(0));
  EXPECT_EQ(reversed.Value(), 2.0);
}

// A double-click whose first press opens a menu under the pointer: the second press lands on an
// item the user has not seen, and chooses nothing; a later press there does.
TEST_F(PromptsTest, TheSecondPressOfTheOpeningDoubleClickChoosesNothing)
{
  // At the window's bottom the menu is moved up over the caption itself.
  auto* caption = new ICaptionControl(IRECT(100, 570, 200, 600), kMode, IText(14), COLOR_LIGHT_GRAY);
  graphics().AttachControl(caption);
  // The first press opens the menu, which the caption's place at the window bottom moves up over
  // the caption.
  graphics().OnMousePress(150, 590, IMouseMod(true));
  graphics().OnMouseUp(150, 590, IMouseMod(true));
  ASSERT_NE(graphics().GetPendingPopupMenu(), nullptr);
  // Advances the fixture's clock, which IGraphics reads, so the next press lands 150 ms after the
  // first.
  mNowMs += 150.0;
  graphics().OnMousePress(151, 591, IMouseMod(true));
  graphics().OnMouseUp(151, 591, IMouseMod(true));
  EXPECT_NE(graphics().GetPendingPopupMenu(), nullptr) << "the menu stays for the user to see";
  EXPECT_TRUE(mDelegate.mParamEdits.empty());

  // Once a full double-click interval has passed, a press on the same item chooses it and sends
  // one edit.
  mNowMs += kDoubleClickIntervalMs;
  graphics().OnMousePress(150, 590, IMouseMod(true));
  EXPECT_EQ(graphics().GetPendingPopupMenu(), nullptr);
  EXPECT_EQ(mDelegate.mParamEdits.size(), 1u);
}

TEST_F(PromptsTest, UnboundTextEntryGoesToTheControlInsteadOfAParameter)
{
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200));
  graphics().AttachControl(target);
  // Value index 0 and kNoValIdx both deliver to an unbound control, in order, without editing any
  // parameter.
  graphics().CreateTextEntry(*target, IText(14), IRECT(100, 100, 300, 130), "", 0);
  graphics().CommitTextEntry("Drums");
  graphics().CreateTextEntry(*target, IText(14), IRECT(100, 100, 300, 130), "", kNoValIdx);
  graphics().CommitTextEntry("Bass");
  EXPECT_EQ(target->mTexts, (std::vector<std::string>{"Drums", "Bass"}));
  EXPECT_TRUE(mDelegate.mParamEdits.empty());
}

TEST_F(PromptsTest, MessageBoxIsShownInsideTheWindowAndHoldsTheMouseUntilOk)
{
  // A 500 x 300 probe centred in the 1080 x 600 window covers 290..790 by 150..450.
  auto* probe = new ProbeControl(graphics().GetBounds().GetCentredInside(500, 300));
  graphics().AttachControl(probe);
  // In the test context the box returns kOK at once and stays open until clicked.
  EXPECT_EQ(graphics().ShowMessageBox("The file could not be read.", "Load", kMB_OK), kOK);
  EXPECT_STREQ(graphics().GetLastMessageBox(), "The file could not be read.");
  graphics().RenderFrame();
  save("message-box");
  EXPECT_TRUE(colorNear(graphics().GetPixel(540, 290), IColor(255, 250, 250, 250)));
  // A click on the box's middle neither closes it nor reaches the probe below.
  graphics().OnMouseDown(540, 300, IMouseMod(true));
  EXPECT_TRUE(graphics().IsMessageBoxOpen());
  EXPECT_TRUE(probe->mEvents.empty());
  // OK sits in the bottom-right corner of the 400 x 150 box.
  graphics().OnMouseDown(540 + 200 - 50, 300 + 75 - 25, IMouseMod(true));
  EXPECT_FALSE(graphics().IsMessageBoxOpen());
  graphics().RenderFrame();
  EXPECT_TRUE(colorNear(graphics().GetPixel(540, 290), COLOR_RED));
}

// However a menu or a message box closes, the next frame shows no pixel of it, its shadow
// included, also where a control under it repainted while it was open: the window looks as it
// did before it opened.
TEST_F(PromptsTest, AClosedMenuOrMessageBoxLeavesNothingBehind)
{
  // A 500 x 400 red control fills the watched area under every overlay.
  const IRECT watched(300, 200, 800, 600);
  auto* under = new PromptTarget(watched, COLOR_RED);
  graphics().AttachControl(under);
  IPopupMenu menu;
  menu.AddItem("1/4");
  menu.AddItem("1/8");
  // Anchored off the pixel grid, as a caption placed by the layout is.
  const IRECT anchor(660.6f, 457.4f, 739.4f, 477.4f);
  const auto openMenu = [&] { graphics().CreatePopupMenu(*under, menu, anchor, 0); };
  const auto openMessage = [&] { graphics().ShowMessageBox("Built on a day", "About", kMB_OK); };
  struct Closing
  {
    const char* name;
    std::function<void()> open;
    std::function<void()> close;
  };
  const Closing closings[] = {
    {"menu, click outside", openMenu, [&] { graphics().OnMouseDown(50, 50, IMouseMod(true)); }},
    {"menu, Escape", openMenu, [&] { graphics().OnKeyDown(EKey::Escape); }},
    {"menu, item chosen", openMenu, [&] { graphics().ChoosePopupMenuItem(1); }},
    {"message box, OK", openMessage, [&] { graphics().OnMouseDown(690, 350, IMouseMod(true)); }},
    {"message box, Escape", openMessage, [&] { graphics().OnKeyDown(EKey::Escape); }},
  };
  // Collects the watched pixels row by row.
  const auto snapshot = [&] {
    std::vector<IColor> pixels;
    for (int y = static_cast<int>(watched.T); y < static_cast<int>(watched.B); ++y)
      for (int x = static_cast<int>(watched.L); x < static_cast<int>(watched.R); ++x)
        pixels.push_back(graphics().GetPixel(x, y));
    return pixels;
  };
  graphics().RenderFrame();
  const std::vector<IColor> before = snapshot();
  for (const Closing& closing : closings)
  {
    SCOPED_TRACE(closing.name);
    closing.open();
    graphics().RenderFrame();
    // Marks the control under the overlay dirty so it repaints while the overlay is open.
    under->SetDirty(false);
    graphics().RenderFrame();
    // Ensures the overlay was drawn before testing that it leaves no trace.
    ASSERT_NE(snapshot(), before) << "nothing opened";
    closing.close();
    ASSERT_FALSE(graphics().GetPendingPopupMenu() || graphics().IsMessageBoxOpen());
    graphics().RenderFrame();
    save("closed-overlay");
    const std::vector<IColor> after = snapshot();
    for (std::size_t i = 0; i < after.size(); ++i)
    {
      // Turns the row-major index back into coordinates: with width 500, i = 501 is (301, 201).
      const int x = static_cast<int>(watched.L) + static_cast<int>(i) % static_cast<int>(watched.W());
      const int y = static_cast<int>(watched.T) + static_cast<int>(i) / static_cast<int>(watched.W());
      // A tolerance of 0: every pixel must match exactly.
      ASSERT_TRUE(colorNear(after[i], before[i], 0)) << x << "," << y;
    }
  }
}

// A message box wraps its text between words and shortens a path too long for a line in its
// middle: no text runs out of the box, which grows to hold every line above its OK button.
TEST_F(PromptsTest, MessageBoxKeepsLongTextInside)
{
  // Twelve repeated segments make a path and a sentence too long for one line of the box.
  std::string folder = "/home/someone";
  for (int i = 0; i < 12; ++i)
    folder += "/presets-of-the-mix";
  std::string sentence;
  for (int i = 0; i < 12; ++i)
    sentence += " the preset names a folder that is not there";
  struct Case
  {
    const char* name;
    std::string text;
  };
  const Case cases[] = {{"path", "mix.fxp\nNo folder " + folder + "/mix.fxp"}, {"sentence", "mix.fxp\nNo" + sentence}};
  const IColor panel(255, 250, 250, 250);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    graphics().ShowMessageBox(c.text.c_str(), "The preset was not saved", kMB_OK);
    graphics().RenderFrame();
    save((std::string("message-box-") + c.name).c_str());
    // The box: 400 wide in the middle of the window, from its first to its last row of panel.
    int top = -1;
    int bottom = -1;
    // The 400-wide box sits at 340..740, so column 345 lies just inside its left edge; top and
    // bottom end up as the first panel row and one past the last.
    for (int y = 0; y < graphics().Height(); ++y)
      if (graphics().GetPixel(345, y) == panel)
      {
        top = top < 0 ? y : top;
        bottom = y + 1;
      }
    ASSERT_GE(top, 0);
    // Nothing beside the box but its shadow, 4 pixels wide.
    for (int y = top; y < bottom; ++y)
      for (int x : {335, 745, 800, 1000})
        ASSERT_EQ(graphics().GetPixel(x, y), COLOR_WHITE) << x << " " << y;
    // Every line stands above the OK button, which takes the box's last 40 rows.
    int lowestInk = 0;
    // Dark pixels with red below 128 count as text ink.
    for (int y = top; y < bottom; ++y)
      for (int x = 356; x < 600; ++x)
        if (graphics().GetPixel(x, y).R < 128)
          lowestInk = y;
    EXPECT_LT(lowestInk, bottom - 40);
    if (c.name == std::string("sentence"))
    {
      // The wrapped sentence must make the box taller than 150 + 3 * 18 = 204 rows.
      EXPECT_GT(bottom - top, 150 + 3 * 18);
    }
    // Closes the box before the next case opens its own.
    graphics().DismissMessageBox();
  }
}

TEST_F(PromptsTest, FilePromptGivesPathAndFolderOrEmptiesTheNameOnCancel)
{
  namespace fs = std::filesystem;
  WDL_String fileName("Preset");
  WDL_String path("/presets/start");
  graphics().QueueFileDialogAnswer("/tmp/chosen/Mine");
  // On Save the proposal is the path joined with the file name, and the answer gets the extension
  // appended while path becomes its folder.
  graphics().PromptForFile(fileName, path, EFileAction::Save, "fxp");
  EXPECT_STREQ(graphics().GetLastFileDialogProposal(), (fs::path("/presets/start") / "Preset").c_str());
  EXPECT_STREQ(fileName.Get(), "/tmp/chosen/Mine.fxp");
  EXPECT_STREQ(path.Get(), "/tmp/chosen");

  path.Set("/presets/full.fxp");
  fileName.Set("ignored");
  // A null answer cancels: fileName is emptied and path is left alone; with path naming a .fxp
  // file, the proposal is that path alone.
  graphics().QueueFileDialogAnswer(nullptr);
  graphics().PromptForFile(fileName, path, EFileAction::Save, "fxp");
  EXPECT_STREQ(graphics().GetLastFileDialogProposal(), "/presets/full.fxp");
  EXPECT_STREQ(fileName.Get(), "");
  EXPECT_STREQ(path.Get(), "/presets/full.fxp");

  fileName.Set("/old/a.fxp");
  // A handler, when set, answers the dialog: it sees the action and extension and fills chosen,
  // and path becomes the chosen file's folder.
  graphics().SetFileDialogHandler([](EFileAction action, const char* ext, std::string& chosen) {
    EXPECT_EQ(action, EFileAction::Open);
    EXPECT_STREQ(ext, "fxp");
    chosen = "/new/b.fxp";
    return true;
  });
  graphics().PromptForFile(fileName, path, EFileAction::Open, "fxp");
  EXPECT_STREQ(graphics().GetLastFileDialogProposal(), "/old/a.fxp");
  EXPECT_STREQ(fileName.Get(), "/new/b.fxp");
  EXPECT_STREQ(path.Get(), "/new");

  // With the handler cleared and no answer queued, the prompt acts as cancelled: fileName is
  // emptied and path kept.
  graphics().SetFileDialogHandler(nullptr);
  graphics().PromptForFile(fileName, path, EFileAction::Open, "fxp");
  EXPECT_STREQ(fileName.Get(), "");
  EXPECT_STREQ(path.Get(), "/new");
}

} // namespace
} // namespace kl::test

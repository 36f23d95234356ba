#include <filesystem>

#include "GraphicsFixture.h"
#include "platform/igraphics/IControls.h"

namespace kl_test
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
    mMenuResults.push_back(menu ? menu->GetChosenItemIdx() : -100);
    IControl::OnPopupMenuSelection(menu, valIdx);
  }
  void OnTextEntryCompletion(const char* str, int valIdx) override
  {
    mTexts.emplace_back(str);
    mTextValIdx = valIdx;
  }

  std::vector<int> mMenuResults;
  std::vector<std::string> mTexts;
  int mTextValIdx = -2;
};

class PromptsTest : public GraphicsTest
{
protected:
  PromptsTest() { G().AttachPanelBackground(COLOR_WHITE); }

  double Gain() { return mDelegate.GetParam(kGain)->Value(); }
  double Mode() { return mDelegate.GetParam(kMode)->Value(); }
};

TEST_F(PromptsTest, CaptionOfAnEnumOpensAMenuWhoseChoiceSetsTheParameter)
{
  auto* caption = new ICaptionControl(IRECT(100, 100, 200, 130), kMode, IText(14), COLOR_LIGHT_GRAY);
  G().AttachControl(caption);
  mDelegate.GetParam(kMode)->Set(1);
  caption->SetValueFromDelegate(0.5);
  G().OnMouseDown(150, 115, IMouseMod(true));
  G().OnMouseUp(150, 115, IMouseMod(true));
  IPopupMenu* menu = G().GetPendingPopupMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->NItems(), 3);
  EXPECT_STREQ(menu->GetItem(2)->GetText(), "Triple");
  EXPECT_TRUE(menu->GetItem(1)->GetChecked());
  EXPECT_FALSE(menu->GetItem(0)->GetChecked());
  G().RenderFrame();
  Save("popup-menu");
  EXPECT_TRUE(ColorNear(G().GetPixel(105, 135), IColor(255, 250, 250, 250)));

  EXPECT_TRUE(G().ChoosePopupMenuItem(2));
  EXPECT_EQ(G().GetPendingPopupMenu(), nullptr);
  EXPECT_EQ(Mode(), 2.0);
  EXPECT_DOUBLE_EQ(caption->GetValue(), 1.0);
  G().RenderFrame();
  EXPECT_TRUE(ColorNear(G().GetPixel(105, 135), COLOR_WHITE));
}

TEST_F(PromptsTest, DismissedMenuAndDisabledItemsLeaveEverythingAsItWas)
{
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200), COLOR_RED, kMode);
  G().AttachControl(target);
  IPopupMenu menu("Modes");
  menu.AddItem("One");
  menu.AddItem("Two", -1, IPopupMenu::Item::kDisabled);
  G().CreatePopupMenu(*target, menu, IRECT(100, 100, 200, 120), 0);
  EXPECT_FALSE(G().ChoosePopupMenuItem(1));
  EXPECT_FALSE(G().ChoosePopupMenuItem(7));
  EXPECT_EQ(G().GetPendingPopupMenu(), &menu);

  // Escape, a click outside and a newer menu each dismiss with no choice.
  EXPECT_TRUE(G().OnKeyDown(EKey::Escape));
  G().CreatePopupMenu(*target, menu, IRECT(100, 100, 200, 120), 0);
  G().OnMouseDown(900, 500, IMouseMod(true));
  G().CreatePopupMenu(*target, menu, IRECT(100, 100, 200, 120), 0);
  IPopupMenu other;
  other.AddItem("Only");
  G().CreatePopupMenu(*target, other, IRECT(100, 100, 200, 120), 0);
  G().DismissPopupMenu();
  EXPECT_EQ(target->mMenuResults, (std::vector<int>{-100, -100, -100, -100}));
  EXPECT_TRUE(mDelegate.mSent.empty());
  EXPECT_EQ(menu.GetChosenItemIdx(), -1);
  EXPECT_TRUE(target->mEvents.empty());
}

TEST_F(PromptsTest, MenuItemsAreChosenByClickingThemAndEmptyMenusStillOpen)
{
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200));
  G().AttachControl(target);
  IPopupMenu menu;
  menu.AddItem("A");
  menu.AddItem("B");
  G().CreatePopupMenu(*target, menu, IRECT(100, 100, 200, 120), 0);
  // Items are 20 px rows under the anchor.
  G().OnMouseDown(110, 120 + 20 + 10, IMouseMod(true));
  EXPECT_EQ(target->mMenuResults, (std::vector<int>{1}));
  IPopupMenu empty;
  G().CreatePopupMenu(*target, empty, IRECT(100, 100, 200, 120), 0);
  EXPECT_EQ(G().GetPendingPopupMenu(), &empty);
  G().DismissPopupMenu();
}

TEST_F(PromptsTest, TextEntryOnAParameterAppliesTheNumberAndCancelChangesNothing)
{
  auto* knob = new IVKnobControl(IRECT(100, 100, 200, 220), kGain, "Gain", DEFAULT_STYLE, true);
  G().AttachControl(knob);
  G().RenderFrame();
  const IRECT valueArea = knob->GetRECT().GetFromBottom(10);
  G().OnMouseDown(valueArea.MW(), valueArea.MH(), IMouseMod(true));
  G().OnMouseUp(valueArea.MW(), valueArea.MH(), IMouseMod(true));
  ASSERT_NE(G().GetPendingTextEntry(), nullptr);
  EXPECT_STREQ(G().GetPendingTextEntry(), "0.0");

  G().CancelTextEntry();
  EXPECT_EQ(G().GetPendingTextEntry(), nullptr);
  EXPECT_TRUE(mDelegate.mSent.empty());

  knob->PromptUserInput(valueArea, 0);
  EXPECT_TRUE(G().CommitTextEntry("not a number"));
  EXPECT_TRUE(mDelegate.mSent.empty());

  knob->PromptUserInput(valueArea, 0);
  EXPECT_TRUE(G().CommitTextEntry("6"));
  EXPECT_DOUBLE_EQ(Gain(), 6.0);
  EXPECT_NEAR(knob->GetValue(), 30.0 / 48.0, 1e-9);

  knob->PromptUserInput(valueArea, 0);
  EXPECT_TRUE(G().CommitTextEntry("99"));
  EXPECT_DOUBLE_EQ(Gain(), 24.0);
  EXPECT_FALSE(G().CommitTextEntry("1"));
}

TEST_F(PromptsTest, KeysEditTheEntryAndEnterCommitsIt)
{
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200));
  G().AttachControl(target);
  G().CreateTextEntry(*target, IText(14), IRECT(100, 100, 300, 130), "ab", 3);
  G().OnKeyDown(EKey::Char, "c");
  G().OnKeyDown(EKey::Char, "\xc3\xa9");
  G().OnKeyDown(EKey::Backspace);
  G().OnKeyDown(EKey::Left);
  G().OnKeyDown(EKey::Char, "X");
  G().OnKeyDown(EKey::Home);
  G().OnKeyDown(EKey::Delete);
  EXPECT_STREQ(G().GetPendingTextEntry(), "bXc");
  G().RenderFrame();
  Save("text-entry");
  EXPECT_TRUE(G().OnKeyDown(EKey::Enter));
  EXPECT_EQ(target->mTexts, (std::vector<std::string>{"bXc"}));
  EXPECT_EQ(target->mTextValIdx, 3);
  EXPECT_FALSE(G().OnKeyDown(EKey::Char, "z"));

  G().CreateTextEntry(*target, IText(14), IRECT(100, 100, 300, 130), "keep", 0);
  G().OnKeyDown(EKey::Char, "x");
  G().OnKeyDown(EKey::Escape);
  EXPECT_EQ(target->mTexts.size(), 1u);
  EXPECT_EQ(G().GetPendingTextEntry(), nullptr);
}

TEST_F(PromptsTest, UnboundTextEntryGoesToTheControlInsteadOfAParameter)
{
  auto* target = new PromptTarget(IRECT(100, 100, 200, 200));
  G().AttachControl(target);
  G().CreateTextEntry(*target, IText(14), IRECT(100, 100, 300, 130), "", 0);
  G().CommitTextEntry("Drums");
  G().CreateTextEntry(*target, IText(14), IRECT(100, 100, 300, 130), "", kNoValIdx);
  G().CommitTextEntry("Bass");
  EXPECT_EQ(target->mTexts, (std::vector<std::string>{"Drums", "Bass"}));
  EXPECT_TRUE(mDelegate.mSent.empty());
}

TEST_F(PromptsTest, MessageBoxIsShownInsideTheWindowAndHoldsTheMouseUntilOk)
{
  auto* probe = new ProbeControl(G().GetBounds().GetCentredInside(500, 300));
  G().AttachControl(probe);
  EXPECT_EQ(G().ShowMessageBox("The file could not be read.", "Load", kMB_OK), kOK);
  EXPECT_STREQ(G().GetLastMessageBox(), "The file could not be read.");
  G().RenderFrame();
  Save("message-box");
  EXPECT_TRUE(ColorNear(G().GetPixel(540, 290), IColor(255, 250, 250, 250)));
  G().OnMouseDown(540, 300, IMouseMod(true));
  EXPECT_TRUE(G().IsMessageBoxOpen());
  EXPECT_TRUE(probe->mEvents.empty());
  // OK sits in the bottom-right corner of the 400 x 150 box.
  G().OnMouseDown(540 + 200 - 50, 300 + 75 - 25, IMouseMod(true));
  EXPECT_FALSE(G().IsMessageBoxOpen());
  G().RenderFrame();
  EXPECT_TRUE(ColorNear(G().GetPixel(540, 290), COLOR_RED));
}

TEST_F(PromptsTest, FilePromptGivesPathAndFolderOrEmptiesTheNameOnCancel)
{
  namespace fs = std::filesystem;
  WDL_String fileName("Preset");
  WDL_String path("/presets/start");
  G().QueueFileDialogAnswer("/tmp/chosen/Mine");
  G().PromptForFile(fileName, path, EFileAction::Save, "fxp");
  EXPECT_STREQ(G().GetLastFileDialogProposal(), (fs::path("/presets/start") / "Preset").c_str());
  EXPECT_STREQ(fileName.Get(), "/tmp/chosen/Mine.fxp");
  EXPECT_STREQ(path.Get(), "/tmp/chosen");

  path.Set("/presets/full.fxp");
  fileName.Set("ignored");
  G().QueueFileDialogAnswer(nullptr);
  G().PromptForFile(fileName, path, EFileAction::Save, "fxp");
  EXPECT_STREQ(G().GetLastFileDialogProposal(), "/presets/full.fxp");
  EXPECT_STREQ(fileName.Get(), "");
  EXPECT_STREQ(path.Get(), "/presets/full.fxp");

  fileName.Set("/old/a.fxp");
  G().SetFileDialogHandler([](EFileAction action, const char* ext, std::string& chosen) {
    EXPECT_EQ(action, EFileAction::Open);
    EXPECT_STREQ(ext, "fxp");
    chosen = "/new/b.fxp";
    return true;
  });
  G().PromptForFile(fileName, path, EFileAction::Open, "fxp");
  EXPECT_STREQ(G().GetLastFileDialogProposal(), "/old/a.fxp");
  EXPECT_STREQ(fileName.Get(), "/new/b.fxp");
  EXPECT_STREQ(path.Get(), "/new");

  G().SetFileDialogHandler(nullptr);
  G().PromptForFile(fileName, path, EFileAction::Open, "fxp");
  EXPECT_STREQ(fileName.Get(), "");
  EXPECT_STREQ(path.Get(), "/new");
}

} // namespace
} // namespace kl_test

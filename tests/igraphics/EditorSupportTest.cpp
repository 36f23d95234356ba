/*
 * Drives a test plug-in's editor only through its host-facing calls and checks what the plug-in
 * records. It checks the order of make, layout, open and close, and that repeated opening and
 * closing leaves no layout alive. It checks that host parameter changes reach controls only at a
 * timer tick, while editor edits are not sent back. It also covers menus, file prompts, text
 * entry, keys and PNG output. The fixture initializes the host and processing before any test, and
 * Control works only while the editor is open, since GetUI is null before that.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/EditorTestPlugin.h"
#include "support/ScratchFolder.h"

namespace
{
using namespace kl::test;

using namespace iplug::igraphics;

class EditorSupportTest : public ::testing::Test
{
protected:
  EditorSupportTest()
  {
    mPlugin.HostInitialize("Test Host");
    mPlugin.HostSetupProcessing(48000.0, 256, 2, 2);
  }

  // Finds a control by tag in the open editor.
  IControl* Control(int tag) { return mPlugin.GetUI()->GetControlWithTag(tag); }
  // Sends one host mouse event; dY matters only for drags. Returns whether the editor handled the
  // event.
  bool Mouse(iplug::IHostMouseEvent::EType type, float x, float y, float dY = 0.f)
  {
    iplug::IHostMouseEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    event.dY = dY;
    return mPlugin.HostEditorMouseEvent(event);
  }

  EditorTestPlugin mPlugin;
};

TEST_F(EditorSupportTest, OpeningRunsMakeGraphicsLayoutThenOnUIOpenAndClosingFreesTheLayoutAfterTheContext)
{
  EXPECT_EQ(mPlugin.GetUI(), nullptr);
  ASSERT_TRUE(mPlugin.HostOpenEditor(false));
  EXPECT_TRUE(mPlugin.HostEditorIsOpen());
  EXPECT_EQ(mPlugin.mCalls, (std::vector<std::string>{"make", "layout", "open with controls"}));
  EXPECT_EQ(mPlugin.mLayoutsAlive, 1);
  // Opening an editor that is already open succeeds without building a second layout.
  EXPECT_TRUE(mPlugin.HostOpenEditor(false));
  EXPECT_EQ(mPlugin.mLayoutsAlive, 1);

  mPlugin.HostCloseEditor();
  EXPECT_EQ(mPlugin.mCalls.back(), "close after context");
  EXPECT_EQ(mPlugin.mLayoutsAlive, 0);
  EXPECT_FALSE(mPlugin.HostEditorIsOpen());
  // After closing, rendering and mouse events are refused.
  EXPECT_FALSE(mPlugin.HostEditorRenderFrame());
  EXPECT_FALSE(Mouse(iplug::IHostMouseEvent::kDown, 150, 150));
}

TEST_F(EditorSupportTest, OpeningAndClosingAHundredTimesLeavesNothingBehind)
{
  for (int i = 0; i < 100; ++i)
  {
    ASSERT_TRUE(mPlugin.HostOpenEditor(false));
    // Cycles the gain through 0, 0.1 up to 0.9, so consecutive passes set different values before
    // their tick and frame.
    mPlugin.HostSetParameterNormalized(EditorTestPlugin::kGain, (i % 10) / 10.0);
    mPlugin.HostTimerTick();
    ASSERT_TRUE(mPlugin.HostEditorRenderFrame());
    mPlugin.HostCloseEditor();
  }
  EXPECT_EQ(mPlugin.mLayoutsAlive, 0);
  // One idle call per timer tick, 100 in all.
  EXPECT_EQ(mPlugin.mIdleCalls, 100);
}

TEST_F(EditorSupportTest, HostChangesReachTheEditorAtTheTimerTickAndEditorEditsAreNotEchoed)
{
  // The first tick comes with no editor open.
  mPlugin.HostTimerTick();
  ASSERT_TRUE(mPlugin.HostOpenEditor(false));
  IControl* knob = Control(EditorTestPlugin::kTagGain);
  EXPECT_NEAR(knob->GetValue(), 30.0 / 45.0, 1e-9);

  mPlugin.HostSetParameterNormalized(EditorTestPlugin::kGain, 0.2);
  // The host's change waits for the next tick before the knob shows it.
  EXPECT_NEAR(knob->GetValue(), 30.0 / 45.0, 1e-9);
  mPlugin.HostTimerTick();
  EXPECT_NEAR(knob->GetValue(), 0.2, 1e-9);

  // Dragging the knob up raises it; the parameter follows.
  Mouse(iplug::IHostMouseEvent::kDown, 150, 150);
  // The drag moves 60 pixels up, and a dY of -60 reports the same motion.
  Mouse(iplug::IHostMouseEvent::kDrag, 150, 90, -60.f);
  Mouse(iplug::IHostMouseEvent::kUp, 150, 90);
  const double edited = knob->GetValue();
  EXPECT_GT(edited, 0.3);
  EXPECT_NEAR(mPlugin.GetParam(EditorTestPlugin::kGain)->GetNormalized(), edited, 0.003);
  // Set on the knob directly; the next tick must leave it at 0 rather than push the parameter back
  // onto it.
  knob->SetValue(0.0);
  mPlugin.HostTimerTick();
  EXPECT_EQ(knob->GetValue(), 0.0);

  std::vector<uint8_t> state;
  // State is saved at 0.9, overwritten with 0.1, then restored; the tick after the restore brings
  // the knob back to 0.9.
  mPlugin.HostSetParameterNormalized(EditorTestPlugin::kGain, 0.9);
  ASSERT_TRUE(mPlugin.HostGetState(state));
  mPlugin.HostTimerTick();
  mPlugin.HostSetParameterNormalized(EditorTestPlugin::kGain, 0.1);
  mPlugin.HostTimerTick();
  ASSERT_TRUE(mPlugin.HostSetState(state.data(), static_cast<int>(state.size())));
  mPlugin.HostTimerTick();
  EXPECT_NEAR(knob->GetValue(), 0.9, 1e-3);
}

// Answers every file prompt with the next queued path.
class QueuedFiles : public iplug::IHostFilePrompt
{
public:
  // Logs each prompt as "save" or "open", the extension and the proposal, then hands out answers
  // first in, first out. With none left it returns false and leaves chosen untouched.
  bool AnswerFilePrompt(bool save, const char* extension, const char* proposal, std::string& chosen) override
  {
    mAsked.push_back(std::string(save ? "save " : "open ") + extension + " " + proposal);
    if (mAnswers.empty())
      return false;
    chosen = mAnswers.front();
    mAnswers.erase(mAnswers.begin());
    return true;
  }
  std::vector<std::string> mAnswers;
  std::vector<std::string> mAsked;
};

TEST_F(EditorSupportTest, HostDrivesMenusTextEntryFilePromptsAndWritesTheFrame)
{
  QueuedFiles files;
  files.mAnswers = {"/tmp/new.fxp"};
  mPlugin.HostEditorSetFilePrompt(&files);
  ASSERT_TRUE(mPlugin.HostOpenEditor(false));

  // The click at (350, 115) opens a menu. Item 5 is refused, item 2 sets the mode to 2, and once
  // the menu has been answered any further choice returns false.
  Mouse(iplug::IHostMouseEvent::kDown, 350, 115);
  Mouse(iplug::IHostMouseEvent::kUp, 350, 115);
  EXPECT_FALSE(mPlugin.HostEditorChooseMenuItem(5));
  EXPECT_TRUE(mPlugin.HostEditorChooseMenuItem(2));
  EXPECT_EQ(mPlugin.GetParam(EditorTestPlugin::kMode)->Value(), 2.0);
  EXPECT_FALSE(mPlugin.HostEditorChooseMenuItem(0));

  // Two clicks each prompt for an fxp file, proposing /old/preset.fxp. The first gets the queued
  // path; the second finds the queue empty, and the plug-in records an empty string.
  Mouse(iplug::IHostMouseEvent::kDown, 550, 120);
  Mouse(iplug::IHostMouseEvent::kUp, 550, 120);
  Mouse(iplug::IHostMouseEvent::kDown, 550, 120);
  Mouse(iplug::IHostMouseEvent::kUp, 550, 120);
  EXPECT_EQ(files.mAsked, (std::vector<std::string>{"open fxp /old/preset.fxp", "open fxp /old/preset.fxp"}));
  EXPECT_EQ(mPlugin.mChosenFiles, (std::vector<std::string>{"/tmp/new.fxp", ""}));

  // No text entry is open, so the answer is refused; Escape and key code 99 are not handled
  // either.
  EXPECT_FALSE(mPlugin.HostEditorAnswerTextEntry("3"));
  EXPECT_TRUE(mPlugin.HostEditorKey(static_cast<int>(EKey::Escape), nullptr) == false);
  EXPECT_FALSE(mPlugin.HostEditorKey(99, nullptr));

  mPlugin.HostEditorRenderFrame();
  const kl::test::ScratchFolder folder;
  const auto png = folder / "editor.png";
  EXPECT_TRUE(mPlugin.HostEditorWritePNG(png.c_str()));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  // The prompt is cleared before files goes out of scope, so the plug-in keeps no pointer to it.
  mPlugin.HostEditorSetFilePrompt(nullptr);
}

} // namespace

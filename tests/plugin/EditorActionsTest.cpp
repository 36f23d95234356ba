/*
 * Drives the plug-in's editor through EditorHarness by clicking the LOAD, SAVE and HELP buttons,
 * the title area and the faders. File prompts are answered with paths queued beforehand, and the
 * editor's message boxes, tooltip state and parameter values are read back. A round trip compares
 * whole plug-in snapshots taken after saving and after loading. Each test uses a new harness and,
 * where files are involved, its own scratch folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EditorHarness.h"
#include "StateTestSupport.h"
#include "support/ScratchFolder.h"
#include "vocabulary/PluginVersion.h"

namespace
{
using namespace kl::test;

// The button rectangles in editor coordinates. clickCentre clicks the middle of each.
const IRECT kLoad(736.444f, 546.f, 816.444f, 578.f);
const IRECT kSave(854.667f, 546.f, 934.667f, 578.f);
const IRECT kHelp(972.889f, 546.f, 1052.889f, 578.f);

TEST(EditorActions, SaveThenLoadThroughTheFilePromptRoundTripsAPreset)
{
  kl::test::ScratchFolder folder;
  const std::string path = folder.pathOf("mix.fxp");
  EditorHarness editor;

  editor.set(kParamOutputGain, 3.0);
  editor.set(kParamCompRatio, 4.0);
  // The next file prompt returns this path as if the user chose it.
  editor.ui().QueueFileDialogAnswer(path.c_str());
  editor.clickCentre(kSave);
  ASSERT_TRUE(std::filesystem::exists(path));
  // A snapshot of the whole plug-in right after saving, compared with the state after the load.
  const PluginSnapshot saved(editor.plug());

  editor.set(kParamOutputGain, -5.0);
  editor.set(kParamCompRatio, 2.0);
  editor.ui().QueueFileDialogAnswer(path.c_str());
  editor.clickCentre(kLoad);
  EXPECT_TRUE(PluginSnapshot(editor.plug()) == saved);
  EXPECT_EQ(editor.value(kParamOutputGain), 3.0);

  // The editor follows the loaded values at the next tick.
  editor.tick();
  IControl* outputFader = nullptr;
  // Finds the control bound to the output gain by its parameter index, not by tag.
  editor.ui().ForAllControls([&](IControl* c) {
    if (c->GetParamIdx() == kParamOutputGain)
      outputFader = c;
  });
  ASSERT_NE(outputFader, nullptr);
  // The fader takes on the normalized value of 3.0 only after the tick.
  EXPECT_NEAR(outputFader->GetValue(), editor->GetParam(kParamOutputGain)->ToNormalized(3.0), 1e-9);
}

TEST(EditorActions, SaveProposesTheLastFileInItsFolder)
{
  kl::test::ScratchFolder folder;
  const std::string path = folder.pathOf("song.fxp");
  EditorHarness editor;

  // Nothing chosen yet: an empty proposal.
  editor.clickCentre(kSave);
  EXPECT_STREQ(editor.ui().GetLastFileDialogProposal(), "");

  editor.ui().QueueFileDialogAnswer(path.c_str());
  editor.clickCentre(kSave);
  // Saving twice: the second prompt proposes the path chosen for the first.
  editor.clickCentre(kSave);
  EXPECT_EQ(editor.ui().GetLastFileDialogProposal(), path);
}

TEST(EditorActions, CancelledLoadSendsNothingAndForgetsThePath)
{
  kl::test::ScratchFolder folder;
  const std::string path = folder.pathOf("a.fxp");
  EditorHarness editor;
  editor.ui().QueueFileDialogAnswer(path.c_str());
  editor.clickCentre(kSave);

  editor.set(kParamOutputGain, -5.0);
  // A null answer stands for a cancelled prompt.
  editor.ui().QueueFileDialogAnswer(nullptr);
  editor.clickCentre(kLoad);
  EXPECT_EQ(editor.value(kParamOutputGain), -5.0);

  // The cancelled prompt emptied the stored path, so SAVE proposes no name.
  editor.clickCentre(kSave);
  EXPECT_STREQ(editor.ui().GetLastFileDialogProposal(), "");
}

// A LOAD or SAVE that cannot be done names the file and the reason, and changes nothing.
TEST(EditorActions, FailedLoadAndSaveSayWhichFileAndWhy)
{
  kl::test::ScratchFolder folder;
  const std::string text = folder.pathOf("notes.fxp");
  // A text file with a preset's extension, so loading must look at its contents.
  std::ofstream(text) << "not a preset";
  EditorHarness editor;
  editor.set(kParamOutputGain, -5.0);

  editor.ui().QueueFileDialogAnswer(text.c_str());
  editor.clickCentre(kLoad);
  // The box names the file, then gives the reason on the next line. Gain keeps its earlier value.
  EXPECT_STREQ(editor.ui().GetLastMessageBox(), "notes.fxp\nIt is not an FXP preset");
  EXPECT_EQ(editor.value(kParamOutputGain), -5.0);
  editor.ui().DismissMessageBox();

  // The parent folder does not exist, so the save fails and the message names that folder.
  editor.ui().QueueFileDialogAnswer(folder.pathOf("missing/mix.fxp").c_str());
  editor.clickCentre(kSave);
  EXPECT_STREQ(editor.ui().GetLastMessageBox(), ("mix.fxp\nNo folder \"" + folder.pathOf("missing") + "\"").c_str());
}

TEST(EditorActions, HelpSwitchesTooltipsOnAndOff)
{
  EditorHarness editor;
  EXPECT_FALSE(editor.ui().TooltipsEnabled());
  editor.clickCentre(kHelp);
  EXPECT_TRUE(editor.ui().TooltipsEnabled());
  // A hover while tooltips are on must not stop the next click from turning them off.
  editor.ui().OnMouseOver(700.f, 300.f, IMouseMod());
  editor.clickCentre(kHelp);
  EXPECT_FALSE(editor.ui().TooltipsEnabled());
}

TEST(EditorActions, AboutBoxOpensBelowTheTitleOnly)
{
  EditorHarness editor;
  // A click at y = 545 opens nothing and one at y = 560 opens the about box, so the title's
  // clickable area begins between them.
  editor.click(100.f, 545.f);
  EXPECT_STREQ(editor.ui().GetLastMessageBox(), "");
  editor.click(100.f, 560.f);
  EXPECT_STREQ(editor.ui().GetLastMessageBox(), ("KestroLumenfold " + std::string(kPluginVersion)).c_str());
}

TEST(EditorActions, FadersSetTheGains)
{
  EditorHarness editor;
  // Dragging the input fader up raises the gain above 0 dB. Dragging the output fader down lowers
  // it below 0 dB.
  editor.drag(351.f, 300.f, 351.f, 200.f);
  EXPECT_GT(editor.value(kParamInputGain), 0.0);
  editor.drag(1048.f, 300.f, 1048.f, 400.f);
  EXPECT_LT(editor.value(kParamOutputGain), 0.0);
}
} // namespace

#include "e2e/BackgroundProgram.h"
#include "e2e/EditorPicture.h"
#include "e2e/RunProgram.h"
#include "support/NamedCase.h"
#include "support/TestAudioFiles.h"
#include "vocabulary/Parameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace
{

using namespace kl::test;
using testing::HasSubstr;
using testing::StartsWith;

struct BadEditorRun : NamedCase
{
  const char* events; // written to FOLDER/events.txt
  std::vector<std::string> args;
  const char* messagePart;
};

class BadEditorRuns : public testing::TestWithParam<BadEditorRun>
{
};

// One line on stderr naming what was wrong, exit status 2, and neither the picture nor the state
// written, not even partly.
TEST_P(BadEditorRuns, ExitWithStatusTwoAndWriteNothing)
{
  ScratchFolder folder;
  std::ofstream(folder / "events.txt") << GetParam().events;
  std::vector<std::string> args = {"editor"};
  for (std::string arg : GetParam().args)
  {
    if (arg.rfind("FOLDER/", 0) == 0)
      arg = (folder / arg.substr(7)).string();
    args.push_back(arg);
  }
  // A short run, unless the case is about its length.
  if (std::find(args.begin(), args.end(), "--seconds") == args.end())
    args.insert(args.end(), {"--seconds", "0.2"});

  const ProgramRun run = runKestrolumenfold(args, folder.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, StartsWith("kestrolumenfold: "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().messagePart));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"events.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
  Cases, BadEditorRuns,
  testing::Values(
    BadEditorRun{"UnknownAction", "click 421 562\n\n# next\ntap 3 4\n", {"--png", "FOLDER/e.png", "--events", "FOLDER/events.txt"},
                 "events.txt\", line 4: unknown action \"tap\""},
    BadEditorRun{"MissingCoordinate", "click 1\n", {"--png", "FOLDER/e.png", "--events", "FOLDER/events.txt"},
                 "events.txt\", line 1: expected click X Y, got \"click 1\""},
    BadEditorRun{"NoMenuToChooseFrom", "idle 40\nmenu 0\n", {"--png", "FOLDER/e.png", "--events", "FOLDER/events.txt"},
                 "events.txt\", line 2: menu 0: no pop-up menu is open"},
    BadEditorRun{"NothingToAnswer", "prompt 12 dB\n", {"--png", "FOLDER/e.png", "--events", "FOLDER/events.txt"},
                 "events.txt\", line 1: prompt 12 dB: no text entry or file prompt is open"},
    BadEditorRun{"NothingToTypeInto", "key abc\n", {"--png", "FOLDER/e.png", "--events", "FOLDER/events.txt"},
                 "events.txt\", line 1: key abc: no text entry is open"},
    BadEditorRun{"EscapeSequenceShownEscaped", "key a\x1b[2Jb\n", {"--png", "FOLDER/e.png", "--events", "FOLDER/events.txt"},
                 "events.txt\", line 1: key a\\x1b[2Jb: no text entry is open"},
    BadEditorRun{"DragFarBeyondTheWindow", "drag 0 0 1e10 0\n", {"--png", "FOLDER/e.png", "--events", "FOLDER/events.txt"},
                 "events.txt\", line 1: expected drag X1 Y1 X2 Y2, got \"drag 0 0 1e10 0\""},
    BadEditorRun{"MissingEventsFile", "", {"--png", "FOLDER/e.png", "--events", "FOLDER/absent.txt"}, "cannot read events file"},
    BadEditorRun{"EventsWithoutPicture", "click 1 2\n", {"--events", "FOLDER/events.txt"}, "--events needs --png"},
    BadEditorRun{"PictureInMissingFolder", "", {"--png", "FOLDER/nowhere/e.png"}, "cannot write"},
    BadEditorRun{"PictureIsAFolder", "", {"--png", "FOLDER/"}, "it is a folder"},
    BadEditorRun{"PictureInAFolderThatTakesNoFile", "", {"--png", "/proc/editor.png"}, "cannot write \"/proc/editor.png\""},
    BadEditorRun{"EmptyPicturePath", "", {"--png="}, "--png needs a value"},
    BadEditorRun{"StateInMissingFolder", "", {"--png", "FOLDER/e.png", "--save-state", "FOLDER/nowhere/s.json"}, "cannot write"},
    BadEditorRun{"MissingInput", "", {"--png", "FOLDER/e.png", "--input", "FOLDER/absent.wav"}, "cannot read"},
    BadEditorRun{"NoLength", "", {"--png", "FOLDER/e.png", "--seconds", "0"}, "--seconds expects a length above 0"},
    BadEditorRun{"LengthBelowOneFrame", "", {"--png", "FOLDER/e.png", "--seconds", "0.00001"}, "shorter than one frame"},
    BadEditorRun{"LengthWithinTheFirstFrame", "", {"--png", "FOLDER/e.png", "--seconds", "0.000015"},
                 "--seconds is shorter than one frame at 48000 Hz"},
    BadEditorRun{"UnknownParameter", "", {"--png", "FOLDER/e.png", "--set", "Comp Ratio=4"}, "did you mean \"Comp. Ratio\"?"},
    BadEditorRun{"DamagedState", "", {"--png", "FOLDER/e.png", "--state", "FOLDER/events.txt"}, "is damaged"},
    BadEditorRun{"UnknownOption", "", {"--png", "FOLDER/e.png", "--format", "vst2"}, "unknown option --format for editor"}),
  caseName);

// root writes into a read-only folder anyway; /proc above covers a folder that takes no file.
TEST(EditorCommand, APictureInAReadOnlyFolderIsRefusedBeforeAnythingIsWritten)
{
  if (geteuid() == 0)
    GTEST_SKIP() << "running as root, who may write into read-only folders";
  ScratchFolder folder;
  const auto locked = folder / "locked";
  std::filesystem::create_directory(locked);
  chmod(locked.c_str(), 0555);
  const ProgramRun run = runKestrolumenfold({"editor", "--seconds", "0.2", "--png", (locked / "e.png").string()}, folder.path());
  chmod(locked.c_str(), 0755);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, HasSubstr("cannot write"));
  EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST(EditorCommand, WithoutADisplayTheWindowIsRefusedInOneLine)
{
  ScratchFolder folder;
  for (const std::string display : {"DISPLAY", "DISPLAY=/nonexistent/x11-socket:7"})
  {
    BackgroundProgram program({"editor", "--seconds", "0.2", "--save-state", (folder / "s.json").string()}, folder.path(),
                              {display});
    const ProgramRun run = program.wait(std::chrono::seconds(60));
    EXPECT_EQ(run.exitCode, 2) << display;
    EXPECT_THAT(run.err, StartsWith("kestrolumenfold: ")) << display;
    EXPECT_THAT(run.err, HasSubstr("display")) << display;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "s.json"));
  }
}

// More of the layout the gestures below use: SYNC. in the footer's second cell, the four module
// tabs between the two faders, the input fader.
constexpr int kSyncX = 540;
constexpr int kTabY = 26;
int tabX(int position)
{
  return static_cast<int>(375.2 + 162.2 * (position + 0.5));
}
constexpr int kInputFaderX = 351;

class EditorPictures : public testing::Test
{
protected:
  ProgramRun editor(const std::string& png, std::vector<std::string> options)
  {
    std::vector<std::string> args = {"editor", "--seconds", "0.5", "--png", pathOf(png)};
    args.insert(args.end(), options.begin(), options.end());
    return runKestrolumenfold(args, mFolder.path());
  }

  std::string pathOf(const std::string& name) const { return (mFolder / name).string(); }

  void writeEvents(const std::string& name, const std::string& text) const { std::ofstream(mFolder / name) << text; }

  nlohmann::json state(const std::string& name) const { return nlohmann::json::parse(readWhole(mFolder / name)); }

  ScratchFolder mFolder;
};

// The same arguments draw the same picture, whole and of the editor's size, with nothing left
// beside it.
TEST_F(EditorPictures, AreWholeAndTheSameEachTime)
{
  writeEvents("events.txt", "idle 100\ndrag 600 300 640 260\nwheel 500 200 -2\nidle 60\n");
  ASSERT_EQ(editor("first.png", {"--events", pathOf("events.txt")}).exitCode, 0);
  const ProgramRun second = editor("second.png", {"--events", pathOf("events.txt")});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err, "");

  const Picture picture(mFolder / "first.png");
  ASSERT_TRUE(picture.valid());
  EXPECT_EQ(picture.width(), 1080);
  EXPECT_EQ(picture.height(), 600);
  EXPECT_EQ(readWhole(mFolder / "first.png"), readWhole(mFolder / "second.png"));
  EXPECT_EQ(mFolder.entries(), (std::vector<std::string>{"events.txt", "first.png", "second.png"}));
}

// One entry of the saved state, as a JSON pointer, before and after the gesture.
struct SavedChange
{
  std::string pointer;
  nlohmann::json before;
  nlohmann::json after;
};

// A pixel where the gesture's effect shows, and its colour before and after.
struct Probe
{
  int x;
  int y;
  Rgb before;
  Rgb after;
};

struct Gesture : NamedCase
{
  std::string events;
  std::vector<SavedChange> changes;
  std::vector<Probe> probes;
  // Pixels of controls that the gesture disables: drawn at a quarter blend, so at most half as
  // far from the panel's colour as before.
  std::vector<std::pair<int, int>> dimmed;
};

class EditorGestures : public EditorPictures, public testing::WithParamInterface<Gesture>
{
};

std::string savedValueOf(int paramIdx)
{
  return "/params/" + std::to_string(paramIdx) + "/value";
}

std::string at(int x, int y)
{
  return std::to_string(x) + " " + std::to_string(y);
}

// The saved state after a gesture differs from the one before exactly by the changes listed.
void expectChanges(const nlohmann::json& beforeState, nlohmann::json afterState, const std::vector<SavedChange>& changes)
{
  for (const SavedChange& change : changes)
  {
    const nlohmann::json::json_pointer pointer(change.pointer);
    EXPECT_EQ(beforeState[pointer], change.before) << change.pointer;
    EXPECT_EQ(afterState[pointer], change.after) << change.pointer;
    afterState[pointer] = beforeState[pointer];
  }
  EXPECT_EQ(afterState, beforeState) << "the state changed beyond what the gesture should change";
}

void expectProbes(const Picture& beforePicture, const Picture& afterPicture, const std::vector<Probe>& probes)
{
  ASSERT_TRUE(beforePicture.valid() && afterPicture.valid());
  for (const Probe& probe : probes)
  {
    EXPECT_TRUE(beforePicture.at(probe.x, probe.y).near(probe.before, 12))
      << "before at " << at(probe.x, probe.y) << ": " << beforePicture.at(probe.x, probe.y);
    EXPECT_TRUE(afterPicture.at(probe.x, probe.y).near(probe.after, 12))
      << "after at " << at(probe.x, probe.y) << ": " << afterPicture.at(probe.x, probe.y);
  }
}

// A scripted gesture changes the saved state and the picture where the layout puts the control,
// and nothing else in the state.
TEST_P(EditorGestures, ShowInTheSavedStateAndThePicture)
{
  const Gesture& gesture = GetParam();
  writeEvents("events.txt", gesture.events);
  ASSERT_EQ(editor("before.png", {"--save-state", pathOf("before.json")}).exitCode, 0);
  const ProgramRun run = editor("after.png", {"--events", pathOf("events.txt"), "--save-state", pathOf("after.json")});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  expectChanges(state("before.json"), state("after.json"), gesture.changes);
  const Picture beforePicture(mFolder / "before.png");
  const Picture afterPicture(mFolder / "after.png");
  expectProbes(beforePicture, afterPicture, gesture.probes);
  for (const auto& [x, y] : gesture.dimmed)
  {
    const int contrastBefore = beforePicture.at(x, y).distance(kPanel);
    ASSERT_GT(contrastBefore, 100) << "nothing bright drawn at " << at(x, y);
    EXPECT_LT(afterPicture.at(x, y).distance(kPanel), contrastBefore / 2)
      << at(x, y) << ": " << beforePicture.at(x, y) << " became " << afterPicture.at(x, y);
  }
}

// A pixel of the compressor's attack modifier tabs' pressed "N", below the analyzer's plot.
constexpr int kAttackModPressedX = 557;
constexpr int kAttackModPressedY = 497;

// The input fader's handle at 0 dB (its default) and at the top of its track, and the track's
// colours above and below the handle.
constexpr int kHandleAtZeroDb = 214;
constexpr int kHandleAtTop = 66;
const Rgb kTrackAbove{54, 54, 54};
const Rgb kTrackBelow{78, 69, 45};

INSTANTIATE_TEST_SUITE_P(
  Cases, EditorGestures,
  testing::Values(
    // The pages go disabled on the next timer tick.
    Gesture{"ClickBypass",
            "click " + at(kBypassX, kFooterY) + "\nidle 40\n",
            {{savedValueOf(kParamGlobalBypass), 0.0, 1.0}},
            {{kBypassFaceX, kBypassFaceY, kPanel, kPressed}},
            {{kPageMiddleX, kZeroDbRow}}},
    Gesture{"ClickSync", "click " + at(kSyncX, kFooterY) + "\n", {{savedValueOf(kParamSyncTimes), 1.0, 0.0}},
            {{508, 551, kPressed, kPanel}}, {}},
    // The compressor's page in place of the equalizer's: its pressed RMS toggle where the analyzer
    // was. Which page shows is no part of the state.
    Gesture{"ClickTheCompressorTab",
            "click " + at(tabX(1), kTabY) + "\n",
            {},
            {{867, 496, kPlotBackground, kPressed}, {kPageMiddleX, kZeroDbRow, kZeroDbLine, kPanel}},
            {}},
    // Then the pointer leaves the tabs, whose hover colour covers the selection's.
    // The limiter page has its gain knob's dark middle where the analyzer's line was.
    Gesture{"DragTheLimiterTabFirst",
            "drag " + at(tabX(3), kTabY) + " " + at(tabX(0), kTabY) + "\nclick 677 580\n",
            {{"/modulesOrder", {0, 1, 2, 3}, {3, 1, 2, 0}}},
            {{tabX(0) - 60, 14, kAmber, kAmber}, {kPageMiddleX, kZeroDbRow, kZeroDbLine, kPanel}},
            {}},
    // With SYNC off the compressor's page shows its millisecond captions only, from the frame
    // of the click on: the attack modifier tabs' pressed "N" is not drawn below the analyzer.
    Gesture{"ClickTheCompressorTabWithSyncOff",
            "click " + at(kSyncX, kFooterY) + "\nclick " + at(tabX(1), kTabY) + "\n",
            {{savedValueOf(kParamSyncTimes), 1.0, 0.0}},
            {{kAttackModPressedX, kAttackModPressedY, kPanel, kPanel}},
            {}},
    // Each drag moves the value a quarter of the way the pointer goes; the third ends at the top.
    Gesture{"DragTheInputFaderToTheTop",
            "drag " + at(kInputFaderX, 300) + " " + at(kInputFaderX, 10) + "\n" + "drag " + at(kInputFaderX, 300) + " " +
              at(kInputFaderX, 10) + "\n" + "drag " + at(kInputFaderX, 300) + " " + at(kInputFaderX, 10) + "\n",
            {{savedValueOf(kParamInputGain), 0.0, 15.0}},
            {{kInputFaderX, kHandleAtZeroDb, kAmber, kTrackBelow}, {kInputFaderX, kHandleAtTop, kTrackAbove, kAmber}},
            {}}),
  caseName);

// LOAD of a preset, then a gesture.
struct Load : NamedCase
{
  // The preset's render options.
  std::vector<std::string> preset;
  // The editor's options, before the load.
  std::vector<std::string> options;
  // PRESET stands for the preset's path.
  std::string events;
  std::vector<SavedChange> changes;
  std::vector<Probe> probes;
};

class EditorLoads : public EditorPictures, public testing::WithParamInterface<Load>
{
};

// After the load only what the editor shows takes the gesture: the page of the highlighted tab,
// the band editor of a band that is still on. The state holds the preset.
TEST_P(EditorLoads, LeaveNoHiddenControlLive)
{
  const Load& load = GetParam();
  writeAudio(mFolder / "in.wav", makeSines(44100, 2, 4410, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::vector<std::string> render = {"render", pathOf("in.wav"), pathOf("out.wav"), "--quiet", "--save-preset",
                                     pathOf("preset.fxp")};
  render.insert(render.end(), load.preset.begin(), load.preset.end());
  ASSERT_EQ(runKestrolumenfold(render, mFolder.path()).exitCode, 0);
  std::string events = load.events;
  events.replace(events.find("PRESET"), 6, pathOf("preset.fxp"));
  writeEvents("events.txt", events);

  std::vector<std::string> before = load.options;
  before.insert(before.end(), {"--save-state", pathOf("before.json")});
  ASSERT_EQ(editor("before.png", before).exitCode, 0);
  std::vector<std::string> after = load.options;
  after.insert(after.end(), {"--events", pathOf("events.txt"), "--save-state", pathOf("after.json")});
  const ProgramRun run = editor("after.png", after);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  expectChanges(state("before.json"), state("after.json"), load.changes);
  expectProbes(Picture(mFolder / "before.png"), Picture(mFolder / "after.png"), load.probes);
}

const std::string kLoadPreset = "click " + at(kLoadX, kFooterY) + "\nprompt PRESET\nidle 40\n";
const SavedChange kLimiterFirst{"/modulesOrder", {0, 1, 2, 3}, {3, 1, 2, 0}};

INSTANTIATE_TEST_SUITE_P(
  Cases, EditorLoads,
  testing::Values(
    // From the equalizer's first tab: the limiter's tab comes first, its page shows (its gain
    // knob's dark middle where the analyzer's line was) and its release caption takes the click.
    Load{"EqualizerPageLimiterFirst",
         {"--order", "limit,comp,clip,eq"},
         {},
         kLoadPreset + "click 699 515\nmenu 8\n",
         {kLimiterFirst, {savedValueOf(kParamLimitRelease), 2.0, 8.0}},
         {{kPageMiddleX, kZeroDbRow, kZeroDbLine, kPanel}}},
    // From the limiter's last tab: the equalizer's tab comes last, its page shows and the
    // limiter's gain knob, hidden, takes no drag.
    Load{"LimiterPageLimiterFirst",
         {"--order", "limit,comp,clip,eq"},
         {},
         "click " + at(tabX(3), kTabY) + "\n" + kLoadPreset + "drag 700 300 700 200\n",
         {kLimiterFirst},
         {{kPageMiddleX, kZeroDbRow, kZeroDbLine, kZeroDbLine}}},
    // The selected band 3 is off in the preset: its editor goes, and a click where its "M" was
    // leaves the band unmuted.
    Load{"SelectedBandSwitchedOff",
         {},
         {"--set", "Eq On/Off 3=1", "--set", "Eq Freq 3=1000", "--set", "Eq Gain 3=6"},
         "click 775 226\nidle 40\n" + kLoadPreset + "click 688 153\n",
         {{savedValueOf(EqParam(3, kEqBandOn)), 1.0, 0.0}, {savedValueOf(EqParam(3, kEqBandGain)), 6.0, 0.0}},
         {}}),
  caseName);

// A file of its own plays instead of the built-in signal, and the meters and the spectrum show
// it; a mono one shorter than --seconds loops.
TEST_F(EditorPictures, PlayAFileOfItsOwn)
{
  writeAudio(mFolder / "in.wav", makeSines(44100, 1, 4410, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const ProgramRun run = editor("mono.png", {"--input", pathOf("in.wav")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(editor("builtin.png", {}).exitCode, 0);
  const Picture mono(mFolder / "mono.png");
  ASSERT_TRUE(mono.valid());
  EXPECT_EQ(mono.width(), 1080);
  EXPECT_NE(readWhole(mFolder / "mono.png"), readWhole(mFolder / "builtin.png"));
}

} // namespace

#include "e2e/BackgroundProgram.h"
#include "e2e/RunProgram.h"
#include "host/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace
{

using namespace kl::test;
using testing::HasSubstr;
using testing::StartsWith;

struct BadEditorRun
{
  const char* name;
  const char* events; // written to FOLDER/events.txt
  std::vector<std::string> args;
  const char* messagePart;
};

void PrintTo(const BadEditorRun& c, std::ostream* os)
{
  *os << c.name;
}

class BadEditorRuns : public testing::TestWithParam<BadEditorRun>
{
};

// One line on stderr naming what was wrong, exit status 2, and neither the picture nor the state
// written, not even partly.
TEST_P(BadEditorRuns, ExitWithStatusTwoAndWriteNothing)
{
  ScratchFolder folder;
  std::ofstream(folder / "events.txt") << GetParam().events;
  std::vector<std::string> args = {"editor", "--seconds", "0.2"};
  for (std::string arg : GetParam().args)
  {
    if (arg.rfind("FOLDER/", 0) == 0)
      arg = (folder / arg.substr(7)).string();
    args.push_back(arg);
  }

  const ProgramRun run = runKestrolumenfold(args, folder.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, StartsWith("kestrolumenfold: "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().messagePart));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  auto entries = folder.entries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"events.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
  Cases, BadEditorRuns,
  testing::Values(
    BadEditorRun{"UnknownAction", "click 421 562\n\n# next\ntap 3 4\n", {"--png", "FOLDER/e.png", "--events", "FOLDER/events.txt"},
                 "events.txt:4: unknown action \"tap\""},
    BadEditorRun{"MissingCoordinate", "click 1\n", {"--png", "FOLDER/e.png", "--events", "FOLDER/events.txt"},
                 "events.txt:1: expected click X Y, got \"click 1\""},
    BadEditorRun{"MissingEventsFile", "", {"--png", "FOLDER/e.png", "--events", "FOLDER/absent.txt"}, "cannot read events file"},
    BadEditorRun{"EventsWithoutPicture", "click 1 2\n", {"--events", "FOLDER/events.txt"}, "--events needs --png"},
    BadEditorRun{"PictureInMissingFolder", "", {"--png", "FOLDER/nowhere/e.png"}, "cannot write"},
    BadEditorRun{"PictureIsAFolder", "", {"--png", "FOLDER/"}, "it is a folder"},
    BadEditorRun{"PictureInAFolderThatTakesNoFile", "", {"--png", "/proc/editor.png"}, "cannot write /proc/editor.png"},
    BadEditorRun{"EmptyPicturePath", "", {"--png="}, "--png needs a value"},
    BadEditorRun{"StateInMissingFolder", "", {"--png", "FOLDER/e.png", "--save-state", "FOLDER/nowhere/s.json"}, "cannot write"},
    BadEditorRun{"MissingInput", "", {"--png", "FOLDER/e.png", "--input", "FOLDER/absent.wav"}, "cannot read"},
    BadEditorRun{"NoLength", "", {"--png", "FOLDER/e.png", "--seconds", "0"}, "--seconds expects a length above 0"},
    BadEditorRun{"UnknownParameter", "", {"--png", "FOLDER/e.png", "--set", "Comp Ratio=4"}, "did you mean \"Comp. Ratio\"?"},
    BadEditorRun{"DamagedState", "", {"--png", "FOLDER/e.png", "--state", "FOLDER/events.txt"}, "is damaged"},
    BadEditorRun{"UnknownOption", "", {"--png", "FOLDER/e.png", "--format", "vst2"}, "unknown option --format for editor"}),
  [](const auto& info) { return std::string(info.param.name); });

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
    // The refused window leaves FreeType's library state to the process's end; the leak check
    // of sanitizer builds is off for this run only.
    BackgroundProgram program({"editor", "--seconds", "0.2", "--save-state", (folder / "s.json").string()}, folder.path(),
                              {display, "ASAN_OPTIONS=detect_leaks=0"});
    const ProgramRun run = program.wait(std::chrono::seconds(60));
    EXPECT_EQ(run.exitCode, 2) << display;
    EXPECT_THAT(run.err, StartsWith("kestrolumenfold: ")) << display;
    EXPECT_THAT(run.err, HasSubstr("display")) << display;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder / "s.json"));
  }
}

} // namespace

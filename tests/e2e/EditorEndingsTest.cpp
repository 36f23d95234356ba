// How the editor command ends when it is stopped or loses its display: promptly, whatever the
// script waits on or however slow the input's rate, and with the exit status and files the
// README promises.

#include "e2e/BackgroundProgram.h"
#include "e2e/EditorPicture.h"
#include "support/NamedCase.h"
#include "support/TestAudioFiles.h"
#include "support/XvfbDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "support/X11Connection.h"

namespace
{

using namespace kl::test;
using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;

// Far beyond what an ending needs, far below what the slow endings took.
constexpr auto kWatchdog = 5s;

enum class Session
{
  Script,     // --png, its events idle for an hour
  LoadPrompt, // --png, LOAD answered with a FIFO that no one writes, then an hour's idle
  Window,
};

struct Ending : NamedCase
{
  Session session;
  int rate;   // of the input played
  int signal; // 0: the window's close button
};

// Waits (bounded) until the program's window shows; its audio thread is then under way.
bool windowShown(const std::string& displayName, BackgroundProgram& program)
{
  const X11Connection x(displayName);
  for (const auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end && program.running();)
  {
    if (x.open() && x.findByTitle("KestroLumenfold"))
      return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

class EditorEndings : public testing::TestWithParam<Ending>
{
protected:
  void SetUp() override
  {
    if (GetParam().session == Session::Window && !findOnPath("Xvfb"))
      GTEST_SKIP() << "Xvfb is not installed (package xvfb): the editor window's endings were NOT tested";
  }

  std::string at(const std::string& name) const { return (mFolder / name).string(); }

  ScratchFolder mFolder;
};

// A script or a prompt that would wait for an hour ends at once with the signal's status, and
// writes neither the picture nor the state. The window ends within moments at the slowest rate it
// plays as at the fastest: closed, or by Ctrl-C or SIGTERM, with exit 0 and the state saved; by
// any other signal as the other commands end.
TEST_P(EditorEndings, ArePromptAndLeaveWhatTheReadmePromises)
{
  const Ending& ending = GetParam();
  writeAudio(mFolder / "in.wav", makeSines(ending.rate, 2, ending.rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const bool window = ending.session == Session::Window;
  std::vector<std::string> args = {"editor", "--input", at("in.wav"), "--seconds", window ? "1" : "0.1", "--save-state",
                                   at("state.json")};
  std::optional<XvfbDisplay> display;
  std::vector<std::string> environment;
  if (window)
  {
    display.emplace(1280, 720);
    environment.push_back("DISPLAY=" + display->name());
  }
  else
  {
    std::string events = "idle 3600000\n";
    if (ending.session == Session::LoadPrompt)
    {
      ASSERT_EQ(mkfifo(at("silent.fxp").c_str(), 0644), 0);
      events = "click " + std::to_string(kLoadX) + " " + std::to_string(kFooterY) + "\nprompt " + at("silent.fxp") + "\n" + events;
    }
    std::ofstream(mFolder / "events.txt") << events;
    args.insert(args.end(), {"--png", at("editor.png"), "--events", at("events.txt")});
  }
  const auto inputs = mFolder.entries();

  BackgroundProgram program(args, mFolder.path(), environment);
  if (display)
  {
    ASSERT_TRUE(windowShown(display->name(), program)) << program.wait(1s).err;
    if (ending.signal == 0)
    {
      const X11Connection x(display->name());
      x.pressCloseButton(x.findByTitle("KestroLumenfold"));
    }
  }
  else
  {
    // Without a window nothing shows how far it got; the script's hour is far ahead anyway.
    std::this_thread::sleep_for(1s);
  }
  if (ending.signal != 0)
    program.signal(ending.signal);
  const ProgramRun run = program.wait(kWatchdog);

  if (window && (ending.signal == 0 || ending.signal == SIGINT || ending.signal == SIGTERM))
  {
    ASSERT_EQ(run.exitCode, 0) << "not ended before the watchdog (-1), or failed: " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::filesystem::exists(mFolder / "state.json"));
    return;
  }
  ASSERT_EQ(run.exitCode, 128 + ending.signal) << "not ended before the watchdog (-1), or failed: " << run.err;
  EXPECT_EQ(run.err, "kestrolumenfold: interrupted\n");
  auto left = mFolder.entries();
  std::erase_if(left, [](const std::string& name) { return name.starts_with("background-"); });
  EXPECT_EQ(left, inputs) << "written although interrupted";
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorEndings,
                         testing::Values(Ending{"ScriptIdleTerminated", Session::Script, 48000, SIGTERM},
                                         Ending{"ScriptIdleInterrupted", Session::Script, 48000, SIGINT},
                                         Ending{"LoadPromptTerminated", Session::LoadPrompt, 48000, SIGTERM},
                                         Ending{"WindowAt8kHzClosed", Session::Window, 8000, 0},
                                         Ending{"WindowAt8kHzInterrupted", Session::Window, 8000, SIGINT},
                                         Ending{"WindowAt8kHzTerminated", Session::Window, 8000, SIGTERM},
                                         Ending{"WindowAt48kHzTerminated", Session::Window, 48000, SIGTERM},
                                         Ending{"WindowAt384kHzInterrupted", Session::Window, 384000, SIGINT},
                                         Ending{"WindowAt48kHzHungUp", Session::Window, 48000, SIGHUP},
                                         Ending{"WindowAt384kHzClosed", Session::Window, 384000, 0}),
                         caseName);

class EditorDisplay : public testing::Test
{
protected:
  void SetUp() override
  {
    if (!findOnPath("Xvfb"))
      GTEST_SKIP() << "Xvfb is not installed (package xvfb): the editor's display faults were NOT tested";
  }

  ScratchFolder mFolder;
};

TEST_F(EditorDisplay, OfSixteenBitColourIsRefusedSayingWhy)
{
  const XvfbDisplay display(1280, 800, 16);
  BackgroundProgram program({"editor", "--seconds", "0.2", "--save-state", (mFolder / "s.json").string()}, mFolder.path(),
                            {"DISPLAY=" + display.name()});
  const ProgramRun run = program.wait(60s);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, StartsWith("kestrolumenfold: cannot open the editor window on X display \"" + display.name() + "\""));
  EXPECT_THAT(run.err, HasSubstr("needs a 24-bit true-colour visual"));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(std::filesystem::exists(mFolder / "s.json"));
}

// The server goes away under the window: the session ends with one line and exit 1, and the state
// is still saved.
TEST_F(EditorDisplay, ThatGoesAwayEndsTheSessionKeepingTheState)
{
  XvfbDisplay display(1280, 720);
  const auto state = mFolder / "s.json";
  BackgroundProgram program({"editor", "--seconds", "1", "--save-state", state.string()}, mFolder.path(),
                            {"DISPLAY=" + display.name()});
  ASSERT_TRUE(windowShown(display.name(), program)) << program.wait(1s).err;
  display.stop();
  const ProgramRun run = program.wait(kWatchdog);
  EXPECT_EQ(run.exitCode, 1) << "not ended before the watchdog (-1), or ended otherwise: " << run.err;
  // Xlib may add notes of its own about what it read from the dying connection.
  std::string ours;
  std::istringstream lines(run.err);
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with("Xlib: "))
      ours += line + "\n";
  EXPECT_EQ(ours, "kestrolumenfold: lost the connection to X display \"" + display.name() + "\"\n") << run.err;
  EXPECT_TRUE(std::filesystem::exists(state));
}

} // namespace

#include "e2e/BackgroundProgram.h"
#include "e2e/EditorPicture.h"
#include "support/ScratchFolder.h"
#include "support/XvfbDisplay.h"
#include "vocabulary/Parameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <functional>

#include "support/X11Connection.h"

namespace
{

using namespace kl::test;
using namespace std::chrono_literals;

enum class Ending
{
  CloseButton,
  Interrupt,
  Terminate,
};

class EditorWindow : public testing::TestWithParam<Ending>
{
protected:
  void SetUp() override
  {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (!findOnPath(tool))
        GTEST_SKIP() << tool << " is not installed (packages xvfb, xdotool, imagemagick): the editor window was NOT tested";
  }

  // Takes screenshots of the whole screen until one satisfies the predicate; false when none does
  // within the limit.
  template <typename Predicate>
  bool screenshotUntil(const XvfbDisplay& display, const std::string& name, Predicate holds)
  {
    const auto path = mFolder / name;
    for (const auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;)
    {
      if (display.run({"import", "-window", "root", path.string()}) == 0)
      {
        const Picture shot(path);
        if (shot.valid() && holds(shot))
          return true;
      }
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  ScratchFolder mFolder;
};

// The editor opens in a 1080 x 600 window titled "KestroLumenfold" while the audio loops; a click
// on BYPASS reaches the plug-in and greys out the pages; the close button, SIGINT and SIGTERM each
// end the program cleanly, and the state saved then holds the click.
TEST_P(EditorWindow, ShowsTheEditorTakesAClickAndEndsCleanly)
{
  const XvfbDisplay display(1280, 720);
  const auto state = mFolder / "state.json";
  BackgroundProgram program({"editor", "--seconds", "1", "--save-state", state.string()}, mFolder.path(),
                            {"DISPLAY=" + display.name()});
  const X11Connection x(display.name());
  ASSERT_TRUE(x.open());

  Window window = 0;
  for (const auto end = std::chrono::steady_clock::now() + 30s;
       !window && std::chrono::steady_clock::now() < end && program.running();)
  {
    window = x.findByTitle("KestroLumenfold");
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_NE(window, 0u) << "no window titled KestroLumenfold; " << program.wait(1s).err;
  const XWindowAttributes geometry = x.attributes(window);
  EXPECT_EQ(geometry.width, 1080);
  EXPECT_EQ(geometry.height, 600);
  // No window manager: the window sits where it asked, so its pixels are the screen's.
  ASSERT_EQ(geometry.x, 0);
  ASSERT_EQ(geometry.y, 0);

  Rgb lineBefore;
  ASSERT_TRUE(screenshotUntil(display, "drawn.png", [&](const Picture& shot) {
    lineBefore = shot.at(kPageMiddleX, kZeroDbRow);
    return lineBefore.near(kZeroDbLine, 12) && shot.at(kBypassFaceX, kBypassFaceY).near(kPanel, 4);
  })) << "the editor's equalizer page never appeared on the screen";

  ASSERT_EQ(display.run({"xdotool", "mousemove", std::to_string(kBypassX), std::to_string(kFooterY), "click", "1"}), 0);
  // Pages grey out at a quarter blend on the next timer tick: half the contrast at most.
  Rgb lineAfter;
  EXPECT_TRUE(screenshotUntil(display, "clicked.png", [&](const Picture& shot) {
    lineAfter = shot.at(kPageMiddleX, kZeroDbRow);
    return shot.at(kBypassFaceX, kBypassFaceY).near(kPressed, 12) &&
           lineAfter.distance(kPanel) < lineBefore.distance(kPanel) / 2 && shot.at(1100, 300) == Rgb{} &&
           shot.at(300, 650) == Rgb{};
  })) << "BYPASS did not show pressed with the pages greyed out: the 0 dB line went from " << lineBefore << " to "
      << lineAfter;

  switch (GetParam())
  {
  case Ending::CloseButton: x.pressCloseButton(window); break;
  case Ending::Interrupt: program.signal(SIGINT); break;
  case Ending::Terminate: program.signal(SIGTERM); break;
  }
  const ProgramRun run = program.wait(30s);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(std::filesystem::exists(state));
  EXPECT_EQ(nlohmann::json::parse(readWhole(state))["params"][kParamGlobalBypass]["value"], 1.0);
}

// SIGTERM ends the window normally; the state written after it is written as any output is, and
// a failure there is reported as itself, not as the signal.
TEST_F(EditorWindow, WhatFollowsASigtermReportsItsOwnOutcome)
{
  struct Case
  {
    const char* name;
    std::function<void()> duringSession;
    int exitCode;
    std::string message;
  };
  const auto state = mFolder / "later" / "state.json";
  const auto link = mFolder / "link.json";
  std::filesystem::create_directory(mFolder / "later");
  std::ofstream(state) << "old";
  std::filesystem::create_hard_link(state, link);
  const Case cases[] = {
    {"hard-linked state", [] {}, 0, ""},
    // Made before the window opened, the state finds its file gone when it is written.
    {"folder gone", [&] { std::filesystem::remove_all(mFolder / "later"); }, 1,
     "cannot write \"" + state.string() + "\": No such file or directory"},
  };
  for (const Case& c : cases)
  {
    const XvfbDisplay display(1280, 720);
    BackgroundProgram program({"editor", "--seconds", "1", "--save-state", state.string()}, mFolder.path(),
                              {"DISPLAY=" + display.name()});
    const X11Connection x(display.name());
    ASSERT_TRUE(x.open());
    for (const auto end = std::chrono::steady_clock::now() + 30s;
         !x.findByTitle("KestroLumenfold") && std::chrono::steady_clock::now() < end && program.running();)
      std::this_thread::sleep_for(50ms);
    c.duringSession();
    program.signal(SIGTERM);
    const ProgramRun run = program.wait(30s);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err;
    EXPECT_THAT(run.err, testing::HasSubstr(c.message)) << c.name;
    if (c.exitCode == 0)
    {
      EXPECT_EQ(std::filesystem::hard_link_count(link), 2u) << c.name;
      EXPECT_NO_THROW(nlohmann::json::parse(readWhole(link))) << c.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, EditorWindow, testing::Values(Ending::CloseButton, Ending::Interrupt, Ending::Terminate),
                         [](const auto& info) {
                           switch (info.param)
                           {
                           case Ending::CloseButton: return "CloseButton";
                           case Ending::Interrupt: return "Interrupt";
                           default: return "Terminate";
                           }
                         });

} // namespace

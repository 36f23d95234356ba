/*
 * Checks that HeadlessEditor, which streams its input, writes the same PNG bytes as
 * EveryFrameDrawn, a reference that holds the whole input in a LoopedInput and renders every 1/60
 * s frame. Each case writes a test WAV, or passes no file when fileSeconds is 0. It then writes
 * its event script to events.txt and reads it back. For each editor, picture() builds a fresh VST3
 * session at 120 BPM, plays the input, runs the script and writes a PNG. A second test drives the
 * plugin in process and checks that the module tabs' opening animation follows the editor's clock.
 */
#include "ModulePaths.h"
#include "host/audio/LoopedInput.h"
#include "host/audio/StreamedInput.h"
#include "host/audio/TestSignal.h"
#include "host/editor/EditorEvents.h"
#include "host/editor/EditorScript.h"
#include "host/editor/HeadlessEditor.h"
#include "host/session/ChannelBuffers.h"
#include "host/session/HostSession.h"
#include "host/session/PluginInstance.h"
#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"
#include "plugin/KestroLumenfold.h"
#include "support/FileBytes.h"
#include "support/NamedCase.h"
#include "support/ScratchFolder.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace
{
using namespace kl::test;

using namespace kl::host;

// Both editors and setupProcessing use this block size, so the plugin sees the same blocks in both
// runs.
constexpr int kBlockSize = 512;
// Frame n is drawn at n times this period, for example the third frame at 50 ms.
constexpr double kFrameMs = 1000.0 / 60.0;

// fileSeconds sets the length of the WAV written as input, seconds is passed to the input's
// constructor, and events is the script text written to events.txt.
struct PictureCase : NamedCase
{
  double fileSeconds; // 0: the built-in test signal
  double seconds;
  const char* events;
};

// The editor as it was drawn before: the whole input in memory and every frame drawn, on the same
// clock (20 ms timer ticks as the blocks pass, a frame every 1/60 s of audio, then of script time).
class EveryFrameDrawn
{
public:
  // The clock is set to 0 before the editor opens, so anything that opening starts is timed from
  // zero.
  EveryFrameDrawn(HostSession& session, LoopedInput& input) : mSession(session), mInput(input)
  {
    mSession.plugin().HostEditorSetClockMs(mClockMs);
    mSession.plugin().HostOpenEditor(false);
  }
  ~EveryFrameDrawn() { mSession.plugin().HostCloseEditor(); }

  // Feeds the input through the session in kBlockSize blocks, with the last one shorter, and after
  // each block moves the clock to the audio time reached. At 44100 Hz the first block ends at
  // about 11.61 ms, before the first frame at 16.67 ms, so the first frame is drawn only after the
  // second block, at about 23.22 ms.
  void play()
  {
    ChannelBuffers inputs(mInput.channels(), kBlockSize);
    ChannelBuffers outputs(mInput.channels(), kBlockSize);
    for (int64_t done = 0; done < mInput.frames();)
    {
      const auto frames = static_cast<int>(std::min<int64_t>(kBlockSize, mInput.frames() - done));
      mInput.next(inputs.pointers(), frames);
      mSession.process(inputs.pointers(), outputs.pointers(), frames);
      done += frames;
      drawUpTo(1000.0 * static_cast<double>(done) / mInput.sampleRate());
    }
  }

  // Idle advances the clock one timer period at a time, drawing the frames due before each plugin
  // tick; any remainder past the last whole period is only drawn. The second callback advances the
  // clock by one frame period.
  void run(const std::vector<EditorEvent>& events)
  {
    const auto idle = [this](int ms) {
      const double endMs = mClockMs + ms;
      // Ticks start one period past the clock, and a tick landing exactly on the end is included.
      // Idle 45 from 0 ms ticks at 20 and 40, then draws up to 45.
      for (double tickMs = mClockMs + HostSession::kTimerPeriodSeconds * 1000.0; tickMs <= endMs;
           tickMs += HostSession::kTimerPeriodSeconds * 1000.0)
      {
        drawUpTo(tickMs);
        mSession.plugin().HostTimerTick();
      }
      drawUpTo(endMs);
    };
    EditorScript script(mSession.plugin(), "events", idle, [this] { drawUpTo(mClockMs + kFrameMs); });
    script.play(events);
  }

  void write(const std::filesystem::path& png)
  {
    // One more frame is rendered at the final clock, even if a frame was drawn at that time, so
    // the picture shows the state after the last step.
    draw(mClockMs);
    mSession.plugin().HostEditorWritePNG(png.c_str());
  }

private:
  // Draws each frame due at or before clockMs at that frame's own time. mNextFrameMs carries over
  // between calls, so no frame is drawn twice or skipped.
  void drawUpTo(double clockMs)
  {
    for (; mNextFrameMs <= clockMs; mNextFrameMs += kFrameMs)
      draw(mNextFrameMs);
    mClockMs = clockMs;
  }
  void draw(double clockMs)
  {
    // The clock is set before rendering so that animations see the frame's time.
    mSession.plugin().HostEditorSetClockMs(clockMs);
    mSession.plugin().HostEditorRenderFrame();
  }

  HostSession& mSession;
  LoopedInput& mInput;
  double mClockMs = 0.0;
  // No frame is drawn at time zero; the first is one period in.
  double mNextFrameMs = kFrameMs;
};

// Each run gets its own plugin instance and session, so both editors start from the same state.
// After run has written png, its bytes are read back and returned.
template <typename Input>
kl::test::Bytes picture(const std::filesystem::path& file, double seconds, const std::filesystem::path& png,
                    const std::function<void(HostSession&, Input&)>& run)
{
  Input input(file, seconds);
  PluginInstance instance(Format::Vst3, kl::test::modulePath(Format::Vst3));
  HostSession session(instance.plugin());
  session.initialise();
  session.setTempo(120.0);
  session.setupProcessing(input.sampleRate(), kBlockSize, input.channels());
  run(session, input);
  return kl::test::readFile(png);
}

class HeadlessEditorPicture : public testing::TestWithParam<PictureCase>
{
protected:
  ScratchFolder mFolder;
};

TEST_P(HeadlessEditorPicture, IsTheOneEveryFrameDrawnFromTheWholeInputGives)
{
  const PictureCase& c = GetParam();
  std::filesystem::path file;
  if (c.fileSeconds > 0.0)
  {
    file = mFolder / "input.wav";
    writeTestSignal(file, 44100, c.fileSeconds);
  }
  std::ofstream(mFolder / "events.txt") << c.events;
  const std::vector<EditorEvent> events = readEditorEvents(mFolder / "events.txt");

  const kl::test::Bytes streamed = picture<StreamedInput>(file, c.seconds, mFolder / "streamed.png", [&](HostSession& session, StreamedInput& input) {
    ScratchOutput output(mFolder / "streamed.png", "picture.png");
    HeadlessEditor editor(session, input, kBlockSize);
    editor.play();
    editor.run(events, mFolder / "events.txt");
    editor.drawPicture(output).commit();
  });
  const kl::test::Bytes whole = picture<LoopedInput>(file, c.seconds, mFolder / "whole.png", [&](HostSession& session, LoopedInput& input) {
    EveryFrameDrawn editor(session, input);
    editor.play();
    editor.run(events);
    editor.write(mFolder / "whole.png");
  });
  // Without this check, two runs that both wrote nothing would compare equal.
  ASSERT_FALSE(whole.empty());
  EXPECT_TRUE(streamed == whole);
}

// In the fourth case, 1.013 s at 44100 Hz is 44673 frames: 87 whole blocks and one of 129. The
// last case ends on a click with no idle after it.
INSTANTIATE_TEST_SUITE_P(
  Inputs, HeadlessEditorPicture,
  testing::Values(PictureCase{"InputShorterThanTheSeconds", 0.9, 3.0, ""},
                  PictureCase{"InputLongerThanTheSeconds", 2.5, 1.2, "idle 100\n"},
                  PictureCase{"SecondsNotAWholeNumberOfBlocks", 2.0, 1.013, ""},
                  PictureCase{"BuiltInSignal", 0.0, 0.77, ""},
                  PictureCase{"EventsBetweenIdles", 1.0, 1.0,
                              "click 618 26\nidle 130\nclick 456 26\nidle 45\ndrag 692 319 720 280\nidle 17\nwheel 600 300 2\n"},
                  PictureCase{"PageShownByTheLastFrame", 0.0, 1.0, "click 618 26\nidle 100\nclick 456 26\n"}),
  caseName);

// Opening starts the module tabs' splash: it runs its 200 ms from the editor's time zero.
TEST(HeadlessEditorClock, AnimationsStartAndEndOnTheEditorsOwnClock)
{
  // The plugin is constructed in process rather than loaded from a module, so the test can reach
  // its UI controls.
  KestroLumenfold plugin{iplug::InstanceInfo{}};
  HostSession session(plugin);
  session.initialise();
  // An empty path, as in the picture cases with fileSeconds 0.
  StreamedInput input({}, 0.1);
  session.setupProcessing(input.sampleRate(), kBlockSize, input.channels());
  HeadlessEditor editor(session, input, kBlockSize);
  // Each idle is a one-line script parsed from a string.
  const auto idle = [&editor](int ms) {
    std::istringstream events("idle " + std::to_string(ms) + "\n");
    editor.run(parseEditorEvents(events, "events"), "events");
  };

  const iplug::igraphics::IControl* tabs = plugin.GetUI()->GetControlWithTag(kCtrlTagModuleTabs);
  ASSERT_TRUE(tabs->GetAnimation());
  // The idle and the frame that follows every action.
  idle(150);
  // After idle 150 and the frame that follows it, the clock is 150 + 16.67 ms, so progress is
  // about 0.833.
  EXPECT_NEAR(tabs->GetAnimationProgress(), (150.0 + kFrameMs) / 200.0, 1e-9);
  idle(100);
  // By about 283 ms, past the 200 ms the animation runs, the animation is gone.
  EXPECT_FALSE(tabs->GetAnimation());
}

} // namespace

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/igraphics/IGraphics.h"
#include "support/EngineHarness.h"

using namespace kl::test;

// The audio thread processes while the user-interface thread opens and closes the editor, ticks
// the 20 ms timer (the editor feed and, under a stopped Logic, the module refresh), draws frames
// and edits through the editor's controls.
TEST(EditorFeedThreads, TimerEditsAndReopeningBesideTheAudioThread)
{
  EngineHarness engine(48000.0, 256, 2, "Logic Pro X");
  std::atomic<bool> running{true};

  std::thread audio([&] {
    EngineHarness::Channels tone(2, sine(1000.0, 48000.0, 256, 0.25));
    std::vector<std::vector<double>> out(2, std::vector<double>(256, 0.0));
    double* inputs[] = {tone[0].data(), tone[1].data()};
    double* outputs[] = {out[0].data(), out[1].data()};
    for (int block = 0; block < 800; ++block)
      engine->ProcessBlock(inputs, outputs, 256);
    running = false;
  });

  KestroLumenfold& plug = engine.plug();
  iplug::igraphics::IMouseMod left;
  left.L = true;
  for (int tick = 0; running; ++tick)
  {
    if (tick % 40 == 0)
    {
      plug.HostCloseEditor();
      plug.HostOpenEditor(false);
    }
    iplug::igraphics::IGraphics& ui = *plug.GetUI();
    // BYPASS, then a module tab, then the band-0 frequency through the parameter path.
    const float x = tick % 3 == 0 ? 421.778f : 456.3f + static_cast<float>(tick % 4) * 162.2f;
    const float y = tick % 3 == 0 ? 562.f : 26.f;
    ui.OnMouseDown(x, y, left);
    ui.OnMouseUp(x, y, left);
    plug.SendParameterValueFromUI(kParamEqFreq0, (tick % 10) / 9.0);
    plug.HostTimerTick();
    ui.RenderFrame();
  }
  audio.join();
  plug.HostCloseEditor();
  EXPECT_EQ(plug.GetUI(), nullptr);
}

// A hundred openings and closings of the whole editor while the audio thread never stops: each
// opening restores the tabs and the analyzer from the audio side, ticks, draws and takes a click.
TEST(EditorFeedThreads, HundredOpeningsWhileAudioPlays)
{
  EngineHarness engine(48000.0, 256, 2, "Reaper");
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    EngineHarness::Channels tone(2, sine(1000.0, 48000.0, 256, 0.25));
    std::vector<std::vector<double>> out(2, std::vector<double>(256, 0.0));
    double* inputs[] = {tone[0].data(), tone[1].data()};
    double* outputs[] = {out[0].data(), out[1].data()};
    while (!stop)
    {
      engine->ProcessBlock(inputs, outputs, 256);
      ++blocks;
    }
  });

  KestroLumenfold& plug = engine.plug();
  iplug::igraphics::IMouseMod left;
  left.L = true;
  for (int opening = 0; opening < 100; ++opening)
  {
    ASSERT_TRUE(plug.HostOpenEditor(false));
    iplug::igraphics::IGraphics& ui = *plug.GetUI();
    const float tabX = 456.3f + static_cast<float>(opening % 4) * 162.2f;
    ui.OnMouseDown(tabX, 26.f, left);
    ui.OnMouseUp(tabX, 26.f, left);
    plug.HostTimerTick();
    ui.RenderFrame();
    plug.HostCloseEditor();
    ASSERT_EQ(plug.GetUI(), nullptr);
  }
  stop = true;
  audio.join();
  EXPECT_GT(blocks.load(), 0);
}

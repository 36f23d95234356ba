/*
 * Drives the test plug-in's editor from the main thread a hundred times while a second thread
 * automates its gain parameter and processes 64-frame blocks. Each cycle opens the editor, drags
 * at (150, 150), ticks the timer, draws a frame and closes it. Afterwards no layout may still be
 * alive and the editor must report closed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/EditorTestPlugin.h"

using namespace kl::test;

// The audio thread processes and automates while the user-interface thread opens the editor,
// edits through it, ticks the timer and closes it again, a hundred times.
TEST(EditorThreads, EditorOpensAndClosesWhileAudioRuns)
{
  EditorTestPlugin plugin;
  plugin.HostInitialize("Test Host");
  plugin.HostSetupProcessing(48000.0, 64, 2, 2);

  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<double> left(64, 0.1);
    std::vector<double> right(64, -0.1);
    double* ins[] = {left.data(), right.data()};
    std::vector<double> outL(64);
    std::vector<double> outR(64);
    double* outs[] = {outL.data(), outR.data()};
    int block = 0;
    while (!stop.load())
    {
      // The normalized gain cycles 0.00, 0.01 ... 0.99 and then wraps, one step per block.
      plugin.HostSetParameterNormalized(EditorTestPlugin::kGain, (block++ % 100) / 100.0);
      plugin.HostProcess(ins, outs, 64);
    }
  });

  for (int i = 0; i < 100; ++i)
  {
    ASSERT_TRUE(plugin.HostOpenEditor(false));
    // One event is reused: sent first with its default type, then as a drag of -5 in y, then as
    // the release.
    iplug::IHostMouseEvent event;
    event.x = 150.f;
    event.y = 150.f;
    plugin.HostEditorMouseEvent(event);
    event.type = iplug::IHostMouseEvent::kDrag;
    event.dY = -5.f;
    plugin.HostEditorMouseEvent(event);
    event.type = iplug::IHostMouseEvent::kUp;
    plugin.HostEditorMouseEvent(event);
    plugin.HostTimerTick();
    plugin.HostEditorRenderFrame();
    plugin.HostCloseEditor();
  }
  stop.store(true);
  audio.join();
  EXPECT_EQ(plugin.mLayoutsAlive, 0);
  EXPECT_FALSE(plugin.HostEditorIsOpen());
}

/*
 * Runs a compressor, a clipper and a limiter in place on one stereo buffer on a second thread,
 * while the main thread keeps changing their settings and reading their meters. The audio thread
 * stops itself after 400 blocks and clears running, which ends the edit loop. The test passes when
 * no read-out ever turned the running sum into NaN.
 */
#include "dsp/Clipper.h"
#include "dsp/Limiter.h"
#include "dsp/SimpleComp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// The audio thread processes while the user-interface thread edits settings and reads the
// meters, as the editor timer and a stopped-transport host do.
TEST(DynamicsThreads, SettingsAndReadOutsCrossThreadsSafely)
{
  SimpleComp comp;
  Limiter limiter;
  Clipper clipper;
  comp.setSampleRate(192000);
  limiter.setSampleRate(192000);
  limiter.setAutoRelease(false);
  comp.setNumChans(2);
  limiter.setNumChans(2);
  clipper.setNumChans(2);

  std::atomic<bool> running{true};
  std::thread audio([&] {
    std::vector<double> left(256), right(256);
    double* channels[2] = {left.data(), right.data()};
    // 400 blocks of 256 frames; the sine's phase uses block * 256 + i, so it runs on unbroken
    // across block edges.
    for (int block = 0; block < 400; ++block)
    {
      for (int i = 0; i < 256; ++i)
        left[i] = right[i] = std::sin(0.01 * (block * 256 + i));
      comp.process(channels, 256);
      clipper.process(channels, 256);
      limiter.process(channels, 256);
    }
    running = false;
  });

  double sink = 0.0;
  for (int edit = 0; running; ++edit)
  {
    comp.setThreshold(-(edit % 40));
    comp.setAttack(1 + edit % 50);
    comp.setRelease(10 + edit % 500);
    comp.setRmsMode(edit % 2 == 0);
    clipper.setSoftClip(edit % 3 == 0);
    clipper.setGain(edit % 12);
    limiter.setGain(edit % 24);
    limiter.setReleaseTime(10 + edit % 1000);
    // Any NaN read-out stays NaN in the sum, so one check after the join covers every read.
    sink += comp.getGR(-1) + comp.getInputLevelDb() + comp.getSideChainLevelDb() +
            clipper.getGainReductionDb() + clipper.getInputLevelDb() + limiter.getGainReductionDb() +
            limiter.getInputLevelDb();
    // Yielding gives the audio thread turns when cores are few.
    std::this_thread::yield();
  }
  audio.join();
  EXPECT_FALSE(std::isnan(sink));
}

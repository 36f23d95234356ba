/*
 * Runs the engine harness on a 330 Hz tone for 600 blocks on one thread. The main thread meanwhile
 * sends parameter values, rotates the module order, and every 50 edits resets loudness and
 * restores the saved state. On each pass it reads meters, processor read-outs, a spectrum bin, an
 * EQ band's response and the tempo, and requires none to be NaN. Halfway through, the audio thread
 * itself cuts the connected channels to one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "support/EngineHarness.h"

using namespace kl::test;

// The audio thread processes while the user-interface thread edits parameters, re-orders the
// chain, resets meters, restores a state and reads meters, module read-outs and the spectrum.
TEST(EngineThreads, AudioAndUserInterfaceThreadsShareTheEngine)
{
  EngineHarness engine(48000.0, 256, 2);
  std::vector<uint8_t> state;
  // The state is saved before the threads start, so each later restore returns to the same known
  // values.
  ASSERT_TRUE(engine->HostGetState(state));
  std::atomic<bool> running{true};

  std::thread audio([&] {
    EngineHarness::Channels tone(2, sine(330.0, 48000.0, 256, 0.8));
    std::vector<std::vector<double>> out(2, std::vector<double>(256, 0.0));
    double* inputs[] = {tone[0].data(), tone[1].data()};
    double* outputs[] = {out[0].data(), out[1].data()};
    for (int block = 0; block < 600; ++block)
    {
      // The channel change happens on the audio thread, between two blocks; the final check
      // expects mChannels to be 1.
      if (block == 300)
        engine->HostSetConnectedChannels(1, 1);
      engine->ProcessBlock(inputs, outputs, 256);
    }
    running = false;
  });

  for (int edit = 0; running; ++edit)
  {
    KestroLumenfold& plug = engine.plug();
    // edit % kNumParams walks every parameter in turn, with normalized values 0.0 to 1.0 in
    // tenths.
    plug.SendParameterValueFromUI(edit % kNumParams, (edit % 11) / 10.0);
    plug.SendParameterValueFromUI(kParamCompAttack, (edit % 10) / 9.0);
    // Each order is a rotation of 0 to 3, so it is always a permutation; sizeof gives the byte
    // count of the whole array.
    const int32_t order[kNumModules] = {edit % 4, (edit + 1) % 4, (edit + 2) % 4, (edit + 3) % 4};
    plug.HostSendMessageFromUI(kMsgTagModuleOrder, iplug::kNoTag, sizeof(order), order);
    if (edit % 50 == 0)
    {
      plug.HostSendMessageFromUI(kMsgTagResetLoudness, iplug::kNoTag, 0, nullptr);
      plug.HostSetState(state.data(), static_cast<int>(state.size()));
    }
    const double readings[] = {
      plug.mInMomentary.GetMaxInputLevel(), plug.mOutTruePeak.GetMaxInputLevel(), plug.mComp->getGR(-1),
      plug.mLimiter->getGainReductionDb(), plug.mClipper->getInputLevelDb(),
      plug.mSpectrum->GetSpectrumMagnitudes()[100],
      plug.mEqualizer->getBand(edit % kNumEqBands)->GetMagAtFreq(1000.0, true), plug.mTempo.load()};
    for (const double reading : readings)
      EXPECT_FALSE(std::isnan(reading));
  }
  audio.join();
  EXPECT_EQ(engine->mChannels.load(), 1);
}

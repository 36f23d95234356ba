/*
 * Checks that the engine keeps to real-time rules. Blocks processed while a range of things
 * happens around playback must make no heap calls. A burst of non-finite input must not leave the
 * chain producing non-finite output. The floating-point mode set for a block must not outlast it.
 * Each playback case pairs a user-interface action, run before the timer tick and outside the
 * counted region, with an audio-thread action that runs inside the AllocationCounter scope
 * together with HostProcess. ActivateEverything turns on every band and stage first, so the
 * counted blocks pass through the widest set of processing paths.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <cmath>
#include <limits>
#include <vector>

#include "support/AllocationCounter.h"
#include "support/EngineHarness.h"

namespace
{
using namespace kl::test;

// Every module in the chain and all six bands on, with the dynamic, analog and saturation stages.
void ActivateEverything(EngineHarness& engine)
{
  const int shapes[kNumEqBands] = {9, 12, 10, 16, 14, 2};
  const int freqs[kNumEqBands] = {40, 120, 900, 3000, 8000, 16000};
  for (int b = 0; b < kNumEqBands; ++b)
  {
    engine.set(EqParam(b, kEqBandOn), 1.0);
    engine.set(EqParam(b, kEqBandShape), shapes[b]);
    engine.set(EqParam(b, kEqBandFreq), freqs[b]);
    // Gains alternate by band: band 0 gets -3 dB, band 1 +4 dB, and so on. Saturation on the next
    // line follows the same odd and even split, so bands 1, 3 and 5 saturate.
    engine.set(EqParam(b, kEqBandGain), b % 2 ? 4.0 : -3.0);
    engine.set(EqParam(b, kEqBandSatOn), b % 2);
    engine.set(EqParam(b, kEqBandAnalogOn), 1.0);
    // b % 3 == 0 turns the dynamic stage on for bands 0 and 3 only.
    engine.set(EqParam(b, kEqBandDynOn), b % 3 == 0);
  }
  engine.set(kParamCompThreshold, -24.0);
  engine.set(kParamClipGain, 3.0);
  engine.set(kParamLimitGain, 6.0);
}

// What happens before a block, on the user-interface thread (not counted) and on the audio
// thread (counted with the block).
struct PlaybackCase
{
  const char* name;
  // Runs before HostTimerTick and outside the counted scope, so whatever it allocates is not
  // counted.
  std::function<void(EngineHarness&, int block)> userInterface;
  // Runs inside the counted scope, just before HostProcess. Any heap call it causes, including one
  // through engine.set, fails the test.
  std::function<void(EngineHarness&, int block)> audioThread;
  bool spectrumFilled = true; // a channel change empties it
};

// Used for the side of a case that has nothing to do.
void Nothing(EngineHarness&, int) {}

// Builds state bytes from an engine with everything active, a soloed band and a reversed-looking
// order, so restoring them changes many parameters and the chain order at once.
std::vector<uint8_t> SavedSession()
{
  EngineHarness saved;
  ActivateEverything(saved);
  saved.set(EqParam(1, kEqBandSolo), 1.0);
  saved.setOrder(kModuleLimiter, kModuleEqualizer, kModuleClipper, kModuleCompressor);
  std::vector<uint8_t> state;
  saved->HostGetState(state);
  return state;
}

const std::vector<uint8_t>& Session()
{
  // Built once, on the first call, and reused afterwards. That first call comes from the
  // user-interface side of the restore case, which is outside the counter.
  static const std::vector<uint8_t> session = SavedSession();
  return session;
}

const PlaybackCase kPlaybackCases[] = {
  {"steady playback with gliding settings", Nothing,
   [](EngineHarness& engine, int block) {
     // Frequency rises 37 Hz per block from 200 Hz and moves from band to band. For example, block
     // 10 sets band 4 (10 % 6) to 570 Hz.
     engine.set(EqParam(block % kNumEqBands, kEqBandFreq), 200.0 + 37.0 * block);
     engine.set(kParamCompAttack, block % 10);
     engine.set(kParamLimitRelease, block % 10);
     // Solo is on for blocks 0, 7, 14 and so on, and off between them, so it toggles during the
     // run.
     engine.set(EqParam(2, kEqBandSolo), block % 7 == 0);
   }},
  {"channels 2, 1, 2", Nothing,
   [](EngineHarness& engine, int block) {
     // Blocks 1, 4, 7 and so on run mono and the others stereo, so the channel count changes twice
     // in every three blocks.
     const int channels = block % 3 == 1 ? 1 : 2;
     engine->HostSetConnectedChannels(channels, channels);
   },
   false},
  {"parameter 90 automated", Nothing,
   [](EngineHarness& engine, int block) { engine.set(kParamResetMeters, block % 2); }},
  {"loudness reset message", [](EngineHarness& engine, int) {
     engine->HostSendMessageFromUI(kMsgTagResetLoudness, iplug::kNoTag, 0, nullptr);
   },
   Nothing},
  {"state restore", [](EngineHarness& engine, int) {
     // Restores the same cached state before every block; only the restore itself is exercised,
     // never the serializing.
     engine->HostSetState(Session().data(), static_cast<int>(Session().size()));
   },
   Nothing},
  {"module order change", [](EngineHarness& engine, int block) {
     // The first slot takes each module value in turn. In three of every four blocks it repeats
     // one of the three fixed modules, so the chain sometimes holds a module twice.
     engine.setOrder(static_cast<EModule>(block % 4), kModuleLimiter, kModuleClipper, kModuleEqualizer);
   },
   Nothing},
  {"every module bypassed and back", Nothing,
   [](EngineHarness& engine, int block) {
     // Odd blocks bypass every module and the whole engine; even blocks bring them all back.
     for (const int bypass : {kParamEqBypass, kParamCompBypass, kParamClipBypass, kParamLimitBypass, kParamGlobalBypass})
       engine.set(bypass, block % 2);
   }},
};
} // namespace

// Nothing on the audio thread allocates or frees, whatever happens around playback.
TEST(RealTime, PlaybackNeverTouchesTheHeap)
{
  constexpr int kFrames = 512;
  const EngineHarness::Channels tone(2, sine(220.0, 48000.0, kFrames, 0.8));
  for (const PlaybackCase& playback : kPlaybackCases)
  {
    EngineHarness engine(48000.0, kFrames, 2);
    ActivateEverything(engine);
    // Warm-up block, processed before any counter exists.
    engine.process(tone);

    EngineHarness::Channels in = tone;
    EngineHarness::Channels out(2, std::vector<double>(kFrames, 0.0));
    double* inputs[] = {in[0].data(), in[1].data()};
    double* outputs[] = {out[0].data(), out[1].data()};
    long heapCalls = 0;
    for (int block = 0; block < 60; ++block)
    {
      playback.userInterface(engine, block);
      engine->HostTimerTick();
      in = tone;
      // The counter is created after the timer tick and the input refill, so it covers only the
      // audio-thread action and the block.
      AllocationCounter counter;
      playback.audioThread(engine, block);
      engine->HostProcess(inputs, outputs, kFrames);
      heapCalls += counter.count();
    }
    EXPECT_EQ(heapCalls, 0) << playback.name;
    // Skipped for the channel-change case, because its last block (59) follows the switch to mono
    // at block 58, and a channel change empties the spectrum.
    if (playback.spectrumFilled)
    {
      // Bin 0 reading above minus infinity shows that the spectrum received data during playback.
      EXPECT_GT(engine->mSpectrum->GetSpectrumMagnitudes()[0], -std::numeric_limits<double>::infinity())
        << playback.name;
    }
  }
}

// A burst of non-numbers leaves no lasting damage: the chain plays normally again afterwards.
TEST(RealTime, NonFiniteInputDoesNotPoisonTheChain)
{
  EngineHarness engine(48000.0, 512, 2);
  ActivateEverything(engine);
  // Every sample is NaN, with one infinity placed on the second channel.
  EngineHarness::Channels burst(2, std::vector<double>(512, std::numeric_limits<double>::quiet_NaN()));
  burst[1][7] = std::numeric_limits<double>::infinity();
  engine.process(burst);
  // One second of a 440 Hz tone at 0.3. Only its second half is checked, which leaves the chain
  // time to recover.
  const auto out = engine.process(EngineHarness::Channels(2, sine(440.0, 48000.0, 48000, 0.3)));
  for (std::size_t i = 24000; i < out[0].size(); ++i)
    ASSERT_TRUE(std::isfinite(out[0][i]) && std::isfinite(out[1][i])) << i;
  // A peak above 0.05 shows that the tone still gets through, rather than finite silence.
  EXPECT_GT(peak(out[0], 24000), 0.05);
}

// Denormal flushing is switched on only while a block runs.
TEST(RealTime, FlushToZeroModeIsRestoredAfterTheBlock)
{
  EngineHarness engine;
  // volatile keeps the product from being worked out at build time. The multiplication therefore
  // runs under whatever floating-point mode the block left behind.
  volatile double tiny = std::numeric_limits<double>::denorm_min();
  engine.process(EngineHarness::Channels(2, std::vector<double>(512, 0.1)));
  // If flush-to-zero were still on, the smallest denormal times 1.0 would read as 0.
  EXPECT_GT(tiny * 1.0, 0.0);
}

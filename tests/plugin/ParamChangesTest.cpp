/*
 * Tests how parameter edits reach the running engine through EngineHarness. The areas covered are
 * tempo-synced time divisions writing their milliseconds back, the Sync switch, session restores,
 * meter resets, mute and solo across the EQ bands, and EQ shape changes. An edit takes effect when
 * the next block is processed, which is why most steps follow a set with a block of silence.
 * Table-driven cases run on fresh engines under SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/EngineHarness.h"

namespace
{
using namespace kl::test;

// Two channels of 512 zeros make one block that applies pending edits without feeding any signal
// into the meters.
const EngineHarness::Channels kSilence(2, std::vector<double>(512, 0.0));

struct SyncedTimeCase
{
  const char* name;
  double bpm;
  int attack, attackMod, release, releaseMod, limitRelease;
  double attackMs, releaseMs, limitReleaseMs;
};

const SyncedTimeCase kSyncedTimeCases[] = {
  {"defaults at 120", 120.0, 6, 0, 4, 0, 2, 31.25, 125.0, 2000.0},
  {"triplet and dotted at 120", 120.0, 4, 1, 4, 2, 3, 187.5, 83.325, 1000.0},
  {"whole notes at 60 clamp", 60.0, 0, 0, 0, 1, 0, 1000.0, 5000.0, 5000.0},
  {"tempo below 1, dotted", 0.5, 6, 1, 4, 2, 9, 1.5, 1.0, 10.0},
  {"no tempo", 0.0, 0, 0, 9, 0, 0, 1.0, 1.0, 10.0},
};

// A saved session whose milliseconds differ from what its divisions give at 120 BPM.
std::vector<uint8_t> SavedSessionState(double sync)
{
  // The first block turns the 1/4, 1/4 and 1/1 divisions into 500, 500 and 5000 ms. Only then are
  // 50, 60 and 70 ms written over them, so the saved milliseconds differ from what the divisions
  // give.
  EngineHarness saved;
  saved.setTempo(120.0);
  saved.set(kParamCompAttack, 2.0);
  saved.set(kParamCompRelease, 2.0);
  saved.set(kParamLimitRelease, 0.0);
  saved.process(kSilence);
  saved.set(kParamSyncTimes, sync);
  saved.set(kParamCompAttackMs, 50.0);
  saved.set(kParamCompReleaseMs, 60.0);
  saved.set(kParamLimitReleaseMs, 70.0);
  saved.process(kSilence);
  std::vector<uint8_t> state;
  EXPECT_TRUE(saved->HostGetState(state));
  return state;
}
} // namespace

TEST(SyncedTimes, DivisionsWriteTheirMillisecondsBack)
{
  for (const SyncedTimeCase& c : kSyncedTimeCases)
  {
    SCOPED_TRACE(c.name);
    EngineHarness engine;
    engine.setTempo(c.bpm);
    engine.set(kParamCompAttack, c.attack);
    engine.set(kParamCompAttackMod, c.attackMod);
    engine.set(kParamCompRelease, c.release);
    engine.set(kParamCompReleaseMod, c.releaseMod);
    engine.set(kParamLimitRelease, c.limitRelease);
    engine.process(kSilence);
    EXPECT_NEAR(engine.value(kParamCompAttackMs), c.attackMs, 1e-9);
    EXPECT_NEAR(engine.value(kParamCompReleaseMs), c.releaseMs, 1e-9);
    EXPECT_NEAR(engine.value(kParamLimitReleaseMs), c.limitReleaseMs, 1e-9);
    // The parameter cache holds the written-back value, not the one the host last sent.
    EXPECT_EQ(engine->mParamCache[kParamCompAttackMs].load(), engine.value(kParamCompAttackMs));
  }
}

TEST(SyncedTimes, DivisionToMsRejectsDivisionsOutsideTheTable)
{
  EngineHarness engine;
  engine->mTempo.store(120.0);
  // A fractional division is truncated: 9.9 uses entry 9, giving 2000 / 512 = 3.90625 ms. -0.5
  // uses entry 0, the 2000 ms whole note.
  EXPECT_EQ(engine->DivisionToMs(9.9), 3.90625);
  EXPECT_EQ(engine->DivisionToMs(-0.5), 2000.0);
  // A division from 10 upward, from -1 downward, or NaN gives 0.
  EXPECT_EQ(engine->DivisionToMs(10.0), 0.0);
  EXPECT_EQ(engine->DivisionToMs(-1.0), 0.0);
  EXPECT_EQ(engine->DivisionToMs(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(engine->DivisionToMs(1e300), 0.0);
  engine->mTempo.store(0.99);
  // Below 1 BPM any division, even one outside the table, gives 1 ms.
  EXPECT_EQ(engine->DivisionToMs(42.0), 1.0);
}

TEST(SyncedTimes, SyncOffStillLetsAnEditedDivisionOverwriteItsMilliseconds)
{
  EngineHarness engine;
  engine.setTempo(120.0);
  engine.set(kParamSyncTimes, 0.0);
  engine.set(kParamCompAttackMs, 50.0);
  engine.process(kSilence);
  EXPECT_EQ(engine.value(kParamCompAttackMs), 50.0);

  engine.set(kParamCompAttack, 2.0);
  engine.process(kSilence);
  // Entry 2 is a quarter note, 500 ms at 120 BPM, and an edited division writes it even with Sync
  // off.
  EXPECT_EQ(engine.value(kParamCompAttackMs), 500.0);
}

TEST(SyncedTimes, SwitchingSyncOnRecomputesAndOffKeepsTheMilliseconds)
{
  EngineHarness engine;
  engine.setTempo(120.0);
  engine.set(kParamSyncTimes, 0.0);
  engine.set(kParamLimitReleaseMs, 123.0);
  engine.process(kSilence);
  engine.setTempo(60.0);
  // Sync is sent again while already off, and the 123 ms written earlier must survive the tempo
  // change.
  engine.set(kParamSyncTimes, 0.0);
  engine.process(kSilence);
  EXPECT_EQ(engine.value(kParamLimitReleaseMs), 123.0);

  engine.set(kParamSyncTimes, 1.0);
  engine.process(kSilence);
  // At 60 BPM a quarter is 1000 ms, and the limiter's factor of four gives 4000. The default 1/64
  // attack gives 4000 / 64 = 62.5 ms.
  EXPECT_EQ(engine.value(kParamLimitReleaseMs), 4000.0);
  EXPECT_EQ(engine.value(kParamCompAttackMs), 62.5);
}

// A saved session with Sync off keeps its own milliseconds through a restore; with Sync on the
// restore recomputes them from the divisions at the current tempo.
TEST(SyncedTimes, RestoreKeepsMillisecondsOnlyWhileSyncIsOff)
{
  for (const double sync : {0.0, 1.0})
  {
    SCOPED_TRACE(sync);
    const std::vector<uint8_t> state = SavedSessionState(sync);
    EngineHarness restored;
    restored.setTempo(120.0);
    ASSERT_TRUE(restored->HostSetState(state.data(), static_cast<int>(state.size())));
    restored.process(kSilence);
    // The Sync value itself comes from the restored state and decides whether the saved
    // milliseconds or the recomputed ones win.
    EXPECT_EQ(restored.value(kParamCompAttackMs), sync != 0.0 ? 500.0 : 50.0);
    EXPECT_EQ(restored.value(kParamCompReleaseMs), sync != 0.0 ? 500.0 : 60.0);
    EXPECT_EQ(restored.value(kParamLimitReleaseMs), sync != 0.0 ? 5000.0 : 70.0);
  }
}

// An edit that no block has applied yet is replaced by a restore: the restored session's own
// milliseconds are kept while its Sync is off.
TEST(SyncedTimes, RestoreSupersedesAnEditNotYetApplied)
{
  const std::vector<uint8_t> state = SavedSessionState(0.0);
  EngineHarness restored;
  restored.setTempo(120.0);
  restored.set(kParamSyncTimes, 0.0);
  restored.process(kSilence);
  // These division edits are still pending when the restore arrives, so they must not write their
  // milliseconds over the restored ones.
  restored.set(kParamCompAttack, 2.0);
  restored.set(kParamCompReleaseMod, 1.0);
  restored.set(kParamLimitRelease, 0.0);
  ASSERT_TRUE(restored->HostSetState(state.data(), static_cast<int>(state.size())));
  restored.process(kSilence);
  EXPECT_EQ(restored.value(kParamCompAttackMs), 50.0);
  EXPECT_EQ(restored.value(kParamCompReleaseMs), 60.0);
  EXPECT_EQ(restored.value(kParamLimitReleaseMs), 70.0);
}

TEST(ParamChanges, ResetMetersRestartsSixMetersButNotTheTruePeaks)
{
  EngineHarness engine;
  const EngineHarness::Channels tone(2, sine(1000.0, 48000.0, 48000));
  engine.process(tone);
  ASSERT_GT(engine->mInMomentary.GetMaxInputLevel(), -20.0);
  const double inPeak = engine->mInTruePeak.GetMaxInputLevel();
  const double outPeak = engine->mOutTruePeak.GetMaxInputLevel();

  // Any edit of the reset parameter, here to 0, restarts the meters.
  engine.set(kParamResetMeters, 0.0);
  for (AutoGainBase* meter : {static_cast<AutoGainBase*>(&engine->mInMomentary),
                              static_cast<AutoGainBase*>(&engine->mInShortTerm),
                              static_cast<AutoGainBase*>(&engine->mInIntegrated),
                              static_cast<AutoGainBase*>(&engine->mOutMomentary),
                              static_cast<AutoGainBase*>(&engine->mOutShortTerm),
                              static_cast<AutoGainBase*>(&engine->mOutIntegrated)})
    EXPECT_LT(meter->GetMaxInputLevel(), -70.0);
  // The true-peak maxima keep exactly their values from before the reset.
  EXPECT_EQ(engine->mInTruePeak.GetMaxInputLevel(), inPeak);
  EXPECT_EQ(engine->mOutTruePeak.GetMaxInputLevel(), outPeak);
}

// Two restarts from automation before the timer runs: the second has no measurement ready, so
// the frames that follow wait for the one the timer makes, and none of them is lost.
TEST(ParamChanges, RestartsFasterThanTheTimerLoseNoFrames)
{
  const EngineHarness::Channels loud(2, sine(997.0, 48000.0, 48000, 0.5));
  const EngineHarness::Channels quiet(2, sine(997.0, 48000.0, 24000, 0.05));
  const EngineHarness::Channels louder(2, sine(997.0, 48000.0, 24000, 0.2));
  EngineHarness engine;
  engine.process(loud);
  // Setting the parameter to 1 and then back to 0 makes two restarts before any timer tick.
  engine.set(kParamResetMeters, 1.0);
  engine.set(kParamResetMeters, 0.0);
  engine.process(quiet);
  engine->HostTimerTick();
  engine.process(louder);

  // A fresh engine fed only the quiet and louder tones is the reference. Matching it means that
  // every frame after the restart was measured and none from before it was kept.
  EngineHarness reference;
  reference.process(quiet);
  reference.process(louder);
  EXPECT_NEAR(engine->mInIntegrated.GetMaxInputLevel(), reference->mInIntegrated.GetMaxInputLevel(), 1e-9);
  EXPECT_NEAR(engine->mInShortTerm.GetMaxInputLevel(), reference->mInShortTerm.GetMaxInputLevel(), 1e-9);
}

namespace
{
struct MuteSoloCase
{
  const char* name;
  // A block is processed after each edit, so the order of arrival decides which solo counts as the
  // latest.
  std::vector<std::pair<int, double>> edits; // applied in order, one block after each
  int listening;                             // band heard through its listen filter, or -1
  // One entry per band, all six of them.
  std::vector<bool> muted;
};

// While a band is soloed, every other band is muted and the soloed band is heard through its
// listen filter, whatever its own mute says. Once no solo is left, the bands' own mutes apply
// again.
const MuteSoloCase kMuteSoloCases[] = {
  {"solo beats the band's own mute", {{EqParam(2, kEqBandMute), 1}, {EqParam(2, kEqBandSolo), 1}}, 2,
   {true, true, false, true, true, true}},
  {"solo off gives the mutes back",
   {{EqParam(1, kEqBandMute), 1}, {EqParam(3, kEqBandSolo), 1}, {EqParam(3, kEqBandSolo), 0}}, -1,
   {false, true, false, false, false, false}},
  {"latest solo switched on wins", {{EqParam(4, kEqBandSolo), 1}, {EqParam(1, kEqBandSolo), 1}}, 1,
   {true, false, true, true, true, true}},
  {"an earlier solo off leaves the latest",
   {{EqParam(1, kEqBandSolo), 1}, {EqParam(4, kEqBandSolo), 1}, {EqParam(1, kEqBandSolo), 0}}, 4,
   {true, true, true, true, false, true}},
  {"latest solo off hands over to the highest still soloed",
   {{EqParam(1, kEqBandSolo), 1}, {EqParam(4, kEqBandSolo), 1}, {EqParam(2, kEqBandSolo), 1},
    {EqParam(2, kEqBandSolo), 0}},
   4, {true, true, true, true, false, true}},
  {"a solo sent again while on changes nothing",
   {{EqParam(1, kEqBandSolo), 1}, {EqParam(3, kEqBandSolo), 1}, {EqParam(1, kEqBandSolo), 1}}, 3,
   {true, true, true, false, true, true}},
  {"mute during a solo waits for its end",
   {{EqParam(0, kEqBandSolo), 1}, {EqParam(5, kEqBandMute), 1}, {EqParam(0, kEqBandSolo), 0}}, -1,
   {false, false, false, false, false, true}},
};

void ExpectBands(EngineHarness& engine, int listening, const std::vector<bool>& muted)
{
  for (int b = 0; b < kNumEqBands; ++b)
  {
    const eqBand* band = engine->mEqualizer->getBand(b);
    EXPECT_EQ(band->IsMute(), muted[static_cast<std::size_t>(b)]) << "band " << b;
    // Exactly one band, or none when listening is -1, may be heard through its listen filter.
    EXPECT_EQ(band->IsHearOnlyFilter(), b == listening) << "band " << b;
  }
}
} // namespace

TEST(MuteAndSolo, BandsFollowWhatTheParametersSay)
{
  for (const MuteSoloCase& c : kMuteSoloCases)
  {
    SCOPED_TRACE(c.name);
    EngineHarness engine;
    for (const auto& [param, value] : c.edits)
    {
      engine.set(param, value);
      engine.process(kSilence);
    }
    ExpectBands(engine, c.listening, c.muted);
  }
}

TEST(MuteAndSolo, RestoreKeepsSavedMutes)
{
  EngineHarness saved;
  saved.set(EqParam(0, kEqBandMute), 1.0);
  saved.set(EqParam(5, kEqBandMute), 1.0);
  std::vector<uint8_t> state;
  // The state is taken without processing a block, so it carries the parameter values even though
  // the engine has not applied them.
  ASSERT_TRUE(saved->HostGetState(state));

  EngineHarness restored;
  ASSERT_TRUE(restored->HostSetState(state.data(), static_cast<int>(state.size())));
  restored.process(kSilence);
  ExpectBands(restored, -1, {true, false, false, false, false, true});
}

// A restore sets every Solo at once: the highest soloed band is heard, whichever was last live.
TEST(MuteAndSolo, RestoreHearsTheHighestSoloedBand)
{
  EngineHarness saved;
  saved.set(EqParam(4, kEqBandSolo), 1.0);
  saved.process(kSilence);
  saved.set(EqParam(1, kEqBandSolo), 1.0);
  saved.process(kSilence);
  // Live, the later solo wins, so band 1 is heard.
  ExpectBands(saved, 1, {true, false, true, true, true, true});
  std::vector<uint8_t> state;
  ASSERT_TRUE(saved->HostGetState(state));

  EngineHarness fresh;
  // The restore is also applied to the engine that saved the state. There, too, band 4 replaces
  // the band 1 that was live.
  for (EngineHarness* engine : {&saved, &fresh})
  {
    ASSERT_TRUE((*engine)->HostSetState(state.data(), static_cast<int>(state.size())));
    engine->process(kSilence);
    ExpectBands(*engine, 4, {true, true, true, true, false, true});
  }
}

// Bell, then Tilt, then Bell again: the band plays the Q its parameter holds, the drawn curve
// shows it, and the saved session reloaded sounds and draws the same.
TEST(EqSettings, ShapeAfterTiltPlaysItsQLiveDrawnAndReloaded)
{
  constexpr double kTone = 1300.0;
  // The clipper is bypassed below, so only the EQ decides the level of the 0.05 tone.
  constexpr double kAmplitude = 0.05;
  const EngineHarness::Channels tone(2, sine(kTone, 48000.0, 24000, kAmplitude));
  const auto heardDb = [&](EngineHarness& engine) {
    // Only the second half, the last 12000 samples, is measured so the filter's settling does not
    // count.
    return decibels(peak(engine.process(tone)[0], 12000) / kAmplitude);
  };
  // GetMagAtFreq returns a linear magnitude, which is converted to dB before comparing it with
  // what is heard.
  const auto drawn = [](EngineHarness& engine) { return engine->mEqualizer->getBand(0)->GetMagAtFreq(kTone, false); };

  EngineHarness live;
  live.set(kParamClipBypass, 1.0);
  live.set(EqParam(0, kEqBandOn), 1.0);
  live.set(EqParam(0, kEqBandShape), eqBand::kFilterBell);
  live.set(EqParam(0, kEqBandFreq), 1000.0);
  live.set(EqParam(0, kEqBandGain), 12.0);
  live.set(EqParam(0, kEqBandQ), 4.0);
  const double before = heardDb(live);
  live.set(EqParam(0, kEqBandShape), eqBand::kFilterTilt);
  // One block under Tilt applies that shape before the switch back to Bell.
  live.process(tone);
  live.set(EqParam(0, kEqBandShape), eqBand::kFilterBell);
  const double after = heardDb(live);
  EXPECT_NEAR(after, before, 0.05);
  EXPECT_NEAR(after, decibels(drawn(live)), 0.1);

  std::vector<uint8_t> session;
  ASSERT_TRUE(live->HostGetState(session));
  EngineHarness reloaded;
  ASSERT_TRUE(reloaded->HostSetState(session.data(), static_cast<int>(session.size())));
  EXPECT_NEAR(heardDb(reloaded), after, 0.05);
  // The reloaded band must draw exactly the same magnitude, not just a close one.
  EXPECT_EQ(drawn(reloaded), drawn(live));
}

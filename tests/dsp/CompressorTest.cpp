/*
 * Exercises SimpleComp through ChannelBuffers. Each test sets up a fresh compressor with prepare,
 * then reads the processed samples and three read-outs: input level, side-chain level and gain
 * reduction by channel index. Table-driven tests pin the static curve and the attack and release
 * times. Single tests cover zero times, ratio 1, channel linking, feedback, the RMS detector, the
 * external and filtered side chain, empty blocks and non-finite input. The last three tests
 * compare paths that must agree: long blocks against one-frame blocks, and stereo vector lanes
 * against mono processing.
 */
#include "dsp/SimpleComp.h"

#include "ChannelBuffers.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace
{
using namespace kl::test;

constexpr int kRate = 48000;
constexpr double kMinusInf = -std::numeric_limits<double>::infinity();

// Works on the magnitude, so a negative sample reads like its positive twin; zero gives −∞.
double toDb(double linear)
{
  return 20.0 * std::log10(std::abs(linear));
}

// The inverse of toDb for a positive level: fromDb(−15) ≈ 0.178 and fromDb(2.5) ≈ 1.334.
double fromDb(double db)
{
  return std::pow(10.0, db / 20.0);
}

// Defaults for tests that name only some fields: a −20 dB threshold at 4:1, knee 0.5, 1 ms times.
struct Settings
{
  double threshold = -20.0;
  double ratio = 4.0;
  double knee = 0.5;
  double attackMs = 1.0;
  double releaseMs = 1.0;
};

// Sets the rate first, then the curve, then the times; channel count, detector mode and side-chain
// options are left to each test.
void prepare(SimpleComp& comp, const Settings& s)
{
  comp.setSampleRate(kRate);
  comp.setThreshold(s.threshold);
  comp.setRatio(s.ratio);
  comp.setKnee(s.knee);
  comp.setAttack(s.attackMs);
  comp.setRelease(s.releaseMs);
}

// gainDb is the static curve's reduction at inputDb; makeUpDb is the make-up the compressor adds
// on top.
struct CurveCase
{
  double threshold;
  double ratio;
  double knee;
  double inputDb;
  double gainDb;
  double makeUpDb;
};

// Lets gtest print a failing case by its settings instead of raw bytes.
void PrintTo(const CurveCase& c, std::ostream* os)
{
  *os << "T " << c.threshold << " R " << c.ratio << " knee " << c.knee << " in " << c.inputDb;
}

class CompressorCurve : public ::testing::TestWithParam<CurveCase>
{
};
} // namespace

// Steady DC through a peak detector settles on the static curve.
TEST_P(CompressorCurve, SteadyLevelFollowsTheStaticCurve)
{
  const CurveCase& c = GetParam();
  SimpleComp comp;
  prepare(comp, {c.threshold, c.ratio, c.knee, 1.0, 1.0});
  comp.setNumChans(1);
  // 0.2 s of DC, 200 times the 1 ms attack and release, leaves the last sample on the static
  // curve.
  ChannelBuffers buffers(1, kRate / 5, fromDb(c.inputDb));

  comp.process(buffers.data(), buffers.frames());

  EXPECT_NEAR(toDb(buffers[0].back()), c.inputDb + c.gainDb + c.makeUpDb, 1e-6);
  // The input read-out must hold to 1e-9, while the side-chain read-out, taken from the settled
  // detector, must hold to 1e-6.
  EXPECT_NEAR(comp.getInputLevelDb(), c.inputDb, 1e-9);
  EXPECT_NEAR(comp.getSideChainLevelDb(), c.inputDb, 1e-6);
  EXPECT_NEAR(comp.getGR(-1), c.gainDb, 1e-6);
}

// The knee rows fit (1/R − 1)(x − T + W/2)² / (2W) with W = 10 dB: −24 dB is 1 dB into the knee,
// giving −0.75 × 1 / 20 = −0.0375. Above the knee the gain is (1/R − 1)(x − T), so −10 dB gives
// −7.5. Make-up is |T / R| / 2, which is 0.5 dB for −20 at 20:1.
INSTANTIATE_TEST_SUITE_P(
    ThresholdRatioKneeAndLevel, CompressorCurve,
    ::testing::Values(
        // Knee from -25 to -15 dB; make-up |-20 / 4| / 2 = 2.5 dB.
        CurveCase{-20.0, 4.0, 0.5, -30.0, 0.0, 2.5},
        CurveCase{-20.0, 4.0, 0.5, -24.0, -0.0375, 2.5},
        CurveCase{-20.0, 4.0, 0.5, -20.0, -0.9375, 2.5},
        CurveCase{-20.0, 4.0, 0.5, -10.0, -7.5, 2.5},
        // No knee width: hard threshold.
        CurveCase{-10.0, 2.0, 0.0, -12.0, 0.0, 2.5},
        CurveCase{-10.0, 2.0, 0.0, -4.0, -3.0, 2.5},
        CurveCase{-20.0, 20.0, 0.0, 0.0, -19.0, 0.5},
        // Threshold 0 dB: the knee has no width and there is no make-up.
        CurveCase{0.0, 2.0, 0.5, 6.0, -3.0, 0.0},
        // Ratio 1: no compression and no make-up.
        CurveCase{-30.0, 1.0, 0.5, -6.0, 0.0, 0.0}));

// With setRate false the compressor keeps the rate it starts with.
struct BallisticsCase : NamedCase
{
  bool setRate;
  double attackMs;
  double releaseMs;
};

class CompressorBallistics : public ::testing::TestWithParam<BallisticsCase>
{
};

// The detector envelope covers 63 % of a step in the attack time and falls to 37 % in the
// release time, read through the side-chain level read-out.
TEST_P(CompressorBallistics, TimesAreOnePoleTimeConstants)
{
  const BallisticsCase& c = GetParam();
  SimpleComp comp;
  int rate = 44100; // what a compressor uses before its first rate
  if (c.setRate)
  {
    rate = kRate;
    comp.setSampleRate(rate);
  }
  comp.setAttack(c.attackMs);
  comp.setRelease(c.releaseMs);
  comp.setNumChans(1);

  // Frames in one attack time: 48000 × 5 / 1000 = 240 for Fast, and 44100 × 0.1 = 4410 before the
  // first rate.
  const int attackFrames = static_cast<int>(std::lround(rate * c.attackMs / 1000.0));
  ChannelBuffers step(1, attackFrames, 1.0);
  // A unit step from silence, so the envelope should end at 1 − 1/e ≈ 0.632 of full scale.
  comp.process(step.data(), attackFrames);
  const double attained = fromDb(comp.getSideChainLevelDb());
  EXPECT_NEAR(attained, 1.0 - std::exp(-1.0), 1e-6);

  const int releaseFrames = static_cast<int>(std::lround(rate * c.releaseMs / 1000.0));
  // Silence for one frame less than the release time, then the last frame as a block of its own,
  // so the final read-out comes from a one-frame block ending exactly releaseFrames frames in.
  ChannelBuffers silence(1, releaseFrames - 1);
  comp.process(silence.data(), releaseFrames - 1);
  ChannelBuffers last(1, 1);
  comp.process(last.data(), 1);
  EXPECT_NEAR(fromDb(comp.getSideChainLevelDb()), attained * std::exp(-1.0), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Times, CompressorBallistics,
                         ::testing::Values(BallisticsCase{"Fast", true, 5.0, 50.0},
                                           BallisticsCase{"Slow", true, 100.0, 1000.0},
                                           BallisticsCase{"BeforeTheFirstRate", false, 100.0, 100.0}),
                         caseName);

TEST(Compressor, ZeroTimesFollowTheSignalAtOnce)
{
  SimpleComp comp;
  // Threshold 0, ratio 2, hard knee and zero times; a 0 dB threshold brings no make-up.
  prepare(comp, {0.0, 2.0, 0.0, 0.0, 0.0});
  comp.setNumChans(1);
  ChannelBuffers buffers(1, 3);
  buffers[0] = {0.0, 4.0, 1.0};

  comp.process(buffers.data(), 3);

  // 4.0 is +12 dB over a 0 dB threshold at ratio 2: -6 dB at once; the next sample is free.
  EXPECT_EQ(buffers[0][0], 0.0);
  EXPECT_NEAR(buffers[0][1], 2.0, 1e-12);
  // 1.0 sits exactly at the threshold, so once the envelope falls back with zero release the
  // sample passes untouched.
  EXPECT_EQ(buffers[0][2], 1.0);
}

TEST(Compressor, RatioOneIsTransparent)
{
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> noise(-2.0, 2.0);
  // All four detector and feedback combinations must pass ratio 1 through unchanged to the bit.
  for (bool rms : {false, true})
    for (bool feedback : {false, true})
    {
      SimpleComp comp;
      // By |T / R| / 2 this −40 dB threshold would mean 20 dB of make-up; ratio 1 must add none
      // for the output to equal the input.
      prepare(comp, {-40.0, 1.0, 0.5, 1.0, 50.0});
      comp.setRmsMode(rms);
      comp.setFeedbackMode(feedback);
      // Leading silence holds the envelope at exactly 0.
      ChannelBuffers buffers(2, 2048);
      for (int c = 0; c < 2; ++c)
        std::generate(buffers[c].begin() + 64, buffers[c].end(), [&] { return noise(rng); });
      ChannelBuffers input = buffers;

      comp.process(buffers.data(), buffers.frames());

      EXPECT_EQ(buffers[0], input[0]) << "rms " << rms << " feedback " << feedback;
      EXPECT_EQ(buffers[1], input[1]) << "rms " << rms << " feedback " << feedback;
      EXPECT_EQ(comp.getGR(-1), 0.0);
    }
}

TEST(Compressor, LinkedChannelsShareTheSmallerGain)
{
  const Settings settings{-20.0, 4.0, 0.0, 1.0, 1.0};
  const double makeUp = fromDb(2.5);
  const double loudGain = fromDb(-15.0); // 0 dB in, 20 dB over at ratio 4
  const double quiet = fromDb(-40.0);

  SimpleComp linked;
  prepare(linked, settings);
  ChannelBuffers a(2, kRate / 10);
  std::fill(a[0].begin(), a[0].end(), quiet);
  std::fill(a[1].begin(), a[1].end(), 1.0);
  linked.process(a.data(), a.frames());
  // Linked, the quiet −40 dB channel takes the loud channel's −15 dB, although it is far below
  // threshold itself.
  EXPECT_NEAR(a[0].back(), quiet * loudGain * makeUp, 1e-9);
  EXPECT_NEAR(a[1].back(), loudGain * makeUp, 1e-9);
  EXPECT_NEAR(linked.getGR(-1), -15.0, 1e-9);
  EXPECT_NEAR(linked.getGR(0), -15.0, 1e-9);

  SimpleComp unlinked;
  prepare(unlinked, settings);
  // Unlinked, each channel gets its own gain, so the quiet one receives only the 2.5 dB make-up.
  unlinked.setUnlinkSidechain(true);
  ChannelBuffers b(2, kRate / 10);
  std::fill(b[0].begin(), b[0].end(), 1.0);
  std::fill(b[1].begin(), b[1].end(), quiet);
  unlinked.process(b.data(), b.frames());
  EXPECT_NEAR(b[0].back(), loudGain * makeUp, 1e-9);
  EXPECT_NEAR(b[1].back(), quiet * makeUp, 1e-9);
  EXPECT_NEAR(unlinked.getGR(0), -15.0, 1e-9);
  EXPECT_EQ(unlinked.getGR(1), 0.0);

  // A mono block uses channel 0's gain alone and leaves the second buffer alone.
  SimpleComp mono;
  prepare(mono, settings);
  mono.setNumChans(1);
  ChannelBuffers c(2, kRate / 10);
  std::fill(c[0].begin(), c[0].end(), quiet);
  std::fill(c[1].begin(), c[1].end(), 1.0);
  mono.process(c.data(), c.frames());
  EXPECT_NEAR(c[0].back(), quiet * makeUp, 1e-9);
  EXPECT_EQ(c[1].back(), 1.0);
  // Nothing in channel 0 is over threshold, so the mono compressor reports 0 dB overall.
  EXPECT_EQ(mono.getGR(-1), 0.0);
}

TEST(Compressor, GainReductionOfAnyChannelIndexIsSafe)
{
  SimpleComp comp;
  prepare(comp, {-20.0, 4.0, 0.0, 1.0, 1.0});
  ChannelBuffers loud(2, 64, 1.0);
  comp.process(loud.data(), 64);
  // Indices other than −1, 0 and 1 must read 0 dB, while channel 1 shows the loud block's
  // reduction.
  for (int index : {-7, -2, 2, 3, 1000})
    EXPECT_EQ(comp.getGR(index), 0.0) << "index " << index;
  EXPECT_LT(comp.getGR(1), -10.0);
}

TEST(Compressor, EmptyBlockResetsTheReadOuts)
{
  SimpleComp comp;
  prepare(comp, {-20.0, 4.0, 0.5, 1.0, 1.0});
  ChannelBuffers loud(2, 256, 1.0);
  comp.process(loud.data(), 256);
  ASSERT_LT(comp.getGR(-1), -1.0);

  comp.process(loud.data(), 0);
  EXPECT_EQ(comp.getGR(-1), 0.0);
  EXPECT_EQ(comp.getInputLevelDb(), kMinusInf);
  EXPECT_EQ(comp.getSideChainLevelDb(), kMinusInf);
}

TEST(Compressor, FeedbackAppliesThePreviousSamplesGain)
{
  SimpleComp comp;
  // Zero times make each detector step exact; feedback mode makes each sample's gain come from the
  // one before it.
  prepare(comp, {-20.0, 4.0, 0.0, 0.0, 0.0});
  comp.setFeedbackMode(true);
  comp.setNumChans(1);
  const double makeUp = fromDb(2.5);

  // The first sample after construction passes with unity gain and make-up only.
  ChannelBuffers first(1, 1, 1.0);
  comp.process(first.data(), 1);
  EXPECT_NEAR(first[0][0], makeUp, 1e-12);
  // The gain computed from this 1.0 sample, 20 dB over at 4:1, is reported at once even though it
  // was not applied.
  EXPECT_NEAR(comp.getGR(-1), -15.0, 1e-9);

  // The next block's first sample carries the -15 dB computed for the previous one.
  ChannelBuffers next(1, 1, 0.001);
  comp.process(next.data(), 1);
  EXPECT_NEAR(next[0][0], 0.001 * fromDb(-15.0) * makeUp, 1e-12);
  // The −60 dB sample lies far under threshold, so the gain computed and reported for it is 0 dB.
  EXPECT_EQ(comp.getGR(-1), 0.0);
}

TEST(Compressor, RmsDetectorReadsTheMeanSquareLevel)
{
  SimpleComp comp;
  prepare(comp, {0.0, 2.0, 0.0, 1.0, 1.0});
  comp.setRmsMode(true);
  comp.setNumChans(1);
  const int frames = kRate; // twelve RMS time constants
  ChannelBuffers sine(1, frames);
  for (int i = 0; i < frames; ++i)
    sine[0][i] = 0.5 * std::sin(2.0 * M_PI * 1000.0 * i / kRate);
  comp.process(sine.data(), frames - 4800);
  // The second call passes the buffer's start again: 4800 frames, exactly 100 periods of the 1 kHz
  // tone.
  comp.process(sine.data(), 4800);

  // A sine of peak 0.5 has an RMS of 0.5 / √2 ≈ 0.354, about −9.03 dB.
  EXPECT_NEAR(comp.getSideChainLevelDb(), toDb(0.5 / std::sqrt(2.0)), 0.03);
}

// The mean square is averaged with an 82.5 ms time constant: one time constant into a step it
// has reached 1 - 1/e of the step's square.
TEST(Compressor, RmsDetectorStepResponseAtOneTimeConstant)
{
  SimpleComp comp;
  prepare(comp, {0.0, 2.0, 0.0, 0.0, 0.0});
  comp.setRmsMode(true);
  comp.setNumChans(1);
  // 0.0825 × 48000 = 3960 frames.
  const int timeConstant = static_cast<int>(std::lround(0.0825 * kRate));
  ChannelBuffers step(1, timeConstant, 1.0);
  comp.process(step.data(), timeConstant);
  // The mean square reaches 0.632, and its level in dB is 10·log10 of it, about −1.99 dB.
  EXPECT_NEAR(comp.getSideChainLevelDb(), 10.0 * std::log10(1.0 - std::exp(-1.0)), 0.02);
}

TEST(Compressor, FastSquareRootIsCloseToTheLibraryOne)
{
  // Zero must map to exactly zero; the other inputs span 42 decades and must stay within 0.2 % of
  // std::sqrt.
  EXPECT_EQ(SimpleComp::sqrt1(0.0f), 0.0f);
  for (float x : {1e-12f, 1e-6f, 0.01f, 0.5f, 1.0f, 2.0f, 3.0f, 1e4f, 1e30f})
    EXPECT_NEAR(SimpleComp::sqrt1(x) / std::sqrt(x), 1.0, 2e-3) << "x " << x;
}

TEST(Compressor, ExternalSideChainDrivesTheGain)
{
  SimpleComp comp;
  prepare(comp, {-20.0, 4.0, 0.0, 1.0, 1.0});
  // One main channel; with the external side chain on, buffer 1 serves as the key and is left as
  // it is.
  comp.setNumChans(1);
  comp.setExternalSideChain(true);
  const double quiet = fromDb(-40.0);
  ChannelBuffers buffers(2, kRate / 10);
  std::fill(buffers[0].begin(), buffers[0].end(), quiet);
  std::fill(buffers[1].begin(), buffers[1].end(), 1.0);

  comp.process(buffers.data(), buffers.frames());

  EXPECT_NEAR(buffers[0].back(), quiet * fromDb(-15.0 + 2.5), 1e-9);
  EXPECT_EQ(buffers[1].back(), 1.0);
  // The input read-out follows the −40 dB main channel, not the 0 dB key.
  EXPECT_NEAR(comp.getInputLevelDb(), -40.0, 1e-9);
}

TEST(Compressor, SideChainHighPassRunsOnlyAbove20Hz)
{
  for (int cutoff : {20, 1000})
  {
    SimpleComp comp;
    prepare(comp, {-20.0, 4.0, 0.0, 1.0, 1.0});
    // At 20 Hz the side chain stays unfiltered; 1000 Hz runs the high-pass.
    comp.setSideChainFilterFreq(cutoff);
    comp.setNumChans(1);
    // Half a second of full-scale DC, long enough for the filter to settle.
    ChannelBuffers dc(1, kRate / 2, 1.0);

    comp.process(dc.data(), dc.frames());

    // DC through the high-pass leaves no detector level once the filter has settled.
    if (cutoff > 20)
      EXPECT_NEAR(dc[0].back(), fromDb(2.5), 1e-6);
    else
      EXPECT_NEAR(dc[0].back(), fromDb(-15.0 + 2.5), 1e-9);
  }
}

TEST(Compressor, NonFiniteSampleDoesNotPoisonLaterBlocks)
{
  for (bool rms : {false, true})
    for (bool feedback : {false, true})
    {
      SimpleComp comp;
      prepare(comp, {-20.0, 4.0, 0.0, 1.0, 1.0});
      comp.setRmsMode(rms);
      comp.setFeedbackMode(feedback);
      // 30 Hz is above 20, so the side-chain high-pass also sees the bad samples.
      comp.setSideChainFilterFreq(30);
      ChannelBuffers bad(2, 2);
      bad[0] = {std::numeric_limits<double>::quiet_NaN(), 0.5};
      bad[1] = {std::numeric_limits<double>::infinity(), -0.5};
      // NaN and infinity in the first frame, one in each channel.
      comp.process(bad.data(), 2);

      // Half a second at a clean 0.25, about −12 dB, must come out finite everywhere.
      ChannelBuffers good(2, kRate / 2, 0.25);
      comp.process(good.data(), good.frames());
      for (int c = 0; c < 2; ++c)
        EXPECT_TRUE(std::all_of(good[c].begin(), good[c].end(), [](double s) { return std::isfinite(s); }))
            << "rms " << rms << " feedback " << feedback;
      EXPECT_TRUE(std::isfinite(comp.getGR(-1)));
      EXPECT_TRUE(std::isfinite(comp.getSideChainLevelDb()));
    }
}

// Long blocks run each stage over a stretch of frames; one-frame blocks take every stage in turn
// for each sample. Both must give the same samples to the bit.
TEST(Compressor, StagesOverTheBlockMatchSampleBySampleProcessing)
{
  struct Case
  {
    const char* name;
    Settings settings;
    bool rms = false;
    bool unlinked = false;
    int sideChainHz = 20;
    bool external = false;
  };
  // Each row stresses one stage: soft and hard knee, RMS, unlinked channels, a ratio below 1, the
  // side-chain filter and the external side chain.
  const Case cases[] = {
    {"peak, linked", {-20.0, 4.0, 0.5, 1.0, 50.0}},
    {"hard knee, fast", {-30.0, 10.0, 0.0, 0.0, 5.0}},
    {"rms", {-20.0, 4.0, 0.5, 3.0, 80.0}, true},
    {"unlinked", {-25.0, 3.0, 1.0, 2.0, 30.0}, false, true},
    {"expanding ratio, linked", {-25.0, 0.5, 0.3, 2.0, 30.0}},
    {"side-chain high-pass", {-20.0, 6.0, 0.2, 1.0, 40.0}, true, false, 300},
    {"external side chain", {-20.0, 4.0, 0.5, 1.0, 20.0}, false, true, 150, true},
  };
  constexpr int kFrames = 3000;
  for (const Case& c : cases)
  {
    std::mt19937 gen(11);
    std::normal_distribution<double> noise(0.0, 0.2);
    // External rows need four channels, two to process and two for the key; the noise rides a slow
    // swell so the gain keeps moving.
    ChannelBuffers input(c.external ? 4 : 2, kFrames);
    for (int ch = 0; ch < (c.external ? 4 : 2); ++ch)
      for (int i = 0; i < kFrames; ++i)
        input[ch][i] = noise(gen) * (1.0 + std::sin(0.002 * i + ch));

    ChannelBuffers blockwise = input;
    ChannelBuffers framewise = input;
    // whole takes uneven blocks and single takes one frame per call; both start from the same
    // settings.
    SimpleComp whole, single;
    for (SimpleComp* comp : {&whole, &single})
    {
      prepare(*comp, c.settings);
      comp->setRmsMode(c.rms);
      comp->setUnlinkSidechain(c.unlinked);
      comp->setSideChainFilterFreq(c.sideChainHz);
      comp->setExternalSideChain(c.external);
      comp->setNumChans(2);
    }

    // Uneven blocks that cross the stretch boundaries, with a retuned side-chain filter between.
    double* const* blocks = blockwise.data();
    int done = 0;
    // 1000 + 257 + 743 + 1000 = 3000 frames, with the retune falling exactly on the first block
    // boundary.
    for (int length : {1000, 257, 743, 1000})
    {
      // Without an external key the last two pointers repeat the main channels, so the array
      // always has four entries.
      double* at[] = {blocks[0] + done, blocks[1] + done, blocks[c.external ? 2 : 0] + done,
                      blocks[c.external ? 3 : 1] + done};
      whole.process(at, length);
      done += length;
      if (done == 1000 && c.sideChainHz > 20)
        whole.setSideChainFilterFreq(2 * c.sideChainHz);
    }
    double* const* frames = framewise.data();
    for (int i = 0; i < kFrames; ++i)
    {
      double* at[] = {frames[0] + i, frames[1] + i, frames[c.external ? 2 : 0] + i, frames[c.external ? 3 : 1] + i};
      single.process(at, 1);
      // The frame-by-frame run retunes after the same 1000 frames, so both runs keep identical
      // filter settings.
      if (i + 1 == 1000 && c.sideChainHz > 20)
        single.setSideChainFilterFreq(2 * c.sideChainHz);
    }

    // ASSERT_EQ demands a bit-exact match, and the first mismatch ends the case.
    for (int ch = 0; ch < 2; ++ch)
      for (int i = 0; i < kFrames; ++i)
        ASSERT_EQ(blockwise[ch][i], framewise[ch][i]) << c.name << " channel " << ch << " frame " << i;
  }
}

// A stereo compressor fed the same signal on both channels takes the gain computer over whole
// stretches in vector lanes; a mono one takes it sample by sample with the scalar library. Their
// samples agree to rounding.
TEST(Compressor, VectorGainComputerMatchesTheScalarOne)
{
  struct Case
  {
    const char* name;
    Settings settings;
    bool rms = false;
    bool unlinked = false;
  };
  // Linked, identical channels give the same detector level as the mono signal; unlinked, each
  // channel repeats it alone.
  const Case cases[] = {
    {"peak, soft knee", {-20.0, 4.0, 0.5, 1.0, 50.0}},
    {"peak, hard knee", {-30.0, 10.0, 0.0, 0.0, 5.0}},
    {"rms", {-20.0, 4.0, 0.5, 3.0, 80.0}, true},
    {"unlinked", {-25.0, 3.0, 1.0, 2.0, 30.0}, false, true},
    {"expanding ratio, unlinked", {-25.0, 0.5, 0.3, 2.0, 30.0}, false, true},
    {"ratio one", {-20.0, 1.0, 0.5, 1.0, 20.0}},
  };
  constexpr int kFrames = 4000;
  for (const Case& c : cases)
  {
    std::mt19937 gen(13);
    std::normal_distribution<double> noise(0.0, 0.2);
    std::vector<double> signal(kFrames);
    for (int i = 0; i < kFrames; ++i)
      signal[i] = i < 300 ? 0.0 : noise(gen) * (1.0 + std::sin(0.003 * i));

    ChannelBuffers mono(1, kFrames), stereo(2, kFrames);
    mono[0] = signal;
    stereo[0] = signal;
    stereo[1] = signal;
    SimpleComp plain, fast;
    for (SimpleComp* comp : {&plain, &fast})
    {
      prepare(*comp, c.settings);
      comp->setRmsMode(c.rms);
      comp->setUnlinkSidechain(c.unlinked);
    }
    // Only the channel count differs, and with it the path under test.
    plain.setNumChans(1);
    fast.setNumChans(2);
    plain.process(mono.data(), kFrames);
    fast.process(stereo.data(), kFrames);

    // The tolerance is relative, so the leading silent samples must match exactly.
    for (int ch = 0; ch < 2; ++ch)
      for (int i = 0; i < kFrames; ++i)
        ASSERT_NEAR(stereo[ch][i], mono[0][i], 1e-12 * std::abs(mono[0][i])) << c.name << " frame " << i;
  }
}

// A stereo compressor runs both channels' followers in the lanes of one vector; a mono one runs
// its follower alone. Unlinked, each stereo channel must match a mono compressor fed that channel:
// the side-chain level to the bit, the samples to the rounding of the vector log and exp.
TEST(Compressor, FollowersInLanesMatchEachChannelAlone)
{
  struct Case
  {
    const char* name;
    Settings settings;
    bool rms;
    double scale; // of the right channel, against the left
    int sideChainHz = 20;
  };
  // A scale of 1e25 gives the right channel squares near 1e50, beyond float range though within
  // double.
  const Case cases[] = {
    {"peak", {-20.0, 4.0, 0.5, 1.0, 50.0}, false, 0.3},
    {"rms", {-20.0, 4.0, 0.5, 3.0, 80.0}, true, 2.5},
    {"rms, instant times", {-30.0, 8.0, 0.0, 0.0, 0.0}, true, 0.01},
    {"peak, instant attack", {-10.0, 2.0, 1.0, 0.0, 20.0}, false, 4.0},
    {"rms, squares beyond float", {-20.0, 4.0, 0.5, 1.0, 10.0}, true, 1e25},
    {"rms, side-chain high-pass", {-20.0, 6.0, 0.2, 1.0, 40.0}, true, 0.7, 300},
  };
  // Six blocks of 700 frames, with the read-outs compared after each one.
  constexpr int kBlock = 700;
  constexpr int kBlocks = 6;
  constexpr int kFrames = kBlock * kBlocks;
  for (const Case& c : cases)
  {
    std::mt19937 gen(17);
    std::normal_distribution<double> noise(0.0, 0.3);
    ChannelBuffers stereo(2, kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
      stereo[0][i] = noise(gen) * (1.0 + std::sin(0.004 * i));
      stereo[1][i] = c.scale * noise(gen) * (1.0 + std::cos(0.0013 * i));
    }
    // A non-finite detector sample resets a follower, in one lane only.
    stereo[1][kBlock + 5] = std::numeric_limits<double>::infinity();
    // With 700-frame blocks, the infinity lands 5 frames into the second block on the right and
    // the NaN 9 frames into the fourth on the left.
    stereo[0][3 * kBlock + 9] = std::numeric_limits<double>::quiet_NaN();
    std::array<ChannelBuffers, 2> mono{ChannelBuffers(1, kFrames), ChannelBuffers(1, kFrames)};
    mono[0][0] = stereo[0];
    mono[1][0] = stereo[1];

    SimpleComp lanes;
    std::array<SimpleComp, 2> alone;
    for (SimpleComp* comp : {&lanes, &alone[0], &alone[1]})
    {
      prepare(*comp, c.settings);
      comp->setRmsMode(c.rms);
      comp->setUnlinkSidechain(true);
      comp->setSideChainFilterFreq(c.sideChainHz);
      // One compressor runs two channels in lanes; each of the two references runs one channel.
      comp->setNumChans(comp == &lanes ? 2 : 1);
    }
    for (int b = 0; b < kBlocks; ++b)
    {
      const int at = b * kBlock;
      double* both[] = {stereo.data()[0] + at, stereo.data()[1] + at};
      lanes.process(both, kBlock);
      for (int ch = 0; ch < 2; ++ch)
      {
        double* one[] = {mono[ch].data()[0] + at};
        alone[ch].process(one, kBlock);
      }
      // The stereo side-chain read-out is the louder of the two channels' levels, bit for bit.
      ASSERT_EQ(lanes.getSideChainLevelDb(),
                std::max(alone[0].getSideChainLevelDb(), alone[1].getSideChainLevelDb()))
          << c.name << " block " << b;
      // Per-channel reductions must agree within 1e-9 dB, leaving room for the vector log and exp.
      for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR(lanes.getGR(ch), alone[ch].getGR(0), 1e-9) << c.name << " block " << b;
    }

    for (int ch = 0; ch < 2; ++ch)
      for (int i = 0; i < kFrames; ++i)
      {
        const double want = mono[ch][0][i];
        // A NaN or infinite reference sample must appear at the same place in the stereo output;
        // other samples must agree relative to their size.
        if (std::isnan(want))
          ASSERT_TRUE(std::isnan(stereo[ch][i])) << c.name << " channel " << ch << " frame " << i;
        else if (std::isinf(want))
          ASSERT_EQ(stereo[ch][i], want) << c.name << " channel " << ch << " frame " << i;
        else
          ASSERT_NEAR(stereo[ch][i], want, 1e-12 * std::abs(want)) << c.name << " channel " << ch << " frame " << i;
      }
  }
}

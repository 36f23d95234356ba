/*
 * Checks the limiter's output ceiling, its linked gain and read-outs, its three-follower release
 * and the setters that choose the release time, then replays noisy blocks through a frame-by-frame
 * model and demands bit-identical results. The helpers prepare a stereo limiter at 48 kHz, read
 * the gain one frame at a time after a single hit, and predict that gain in closed form.
 * PlainLimiter restates the processing per frame with the same EnvelopeFollower type, so the last
 * test can compare each sample and each read-out after every block.
 */
#include "dsp/Limiter.h"

#include "ChannelBuffers.h"
#include "dsp/Decibels.h"
#include "dsp/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace kl::test;

constexpr int kRate = 48000;
constexpr double kMinusInf = -std::numeric_limits<double>::infinity();

// The plug-in's reset order: rate first, then auto release off.
void prepare(Limiter& limiter, double releaseMs)
{
  limiter.setSampleRate(kRate);
  limiter.setReleaseTime(releaseMs);
  limiter.setAutoRelease(false);
  limiter.setNumChans(2);
}

// Gain applied to each following frame of silence after a single peak, read frame by frame
// from the gain-reduction read-out.
std::vector<double> gainsAfterPeak(Limiter& limiter, double peak, int frames)
{
  // One frame at the peak on both channels primes the followers; each later call feeds a single
  // silent frame, so the read-out of that call is the gain of exactly that frame.
  ChannelBuffers hit(2, 1, peak);
  limiter.process(hit.data(), 1);
  std::vector<double> gains;
  for (int i = 0; i < frames; ++i)
  {
    ChannelBuffers silence(2, 1);
    limiter.process(silence.data(), 1);
    // The read-out in dB is turned back into a linear gain: -20 dB gives 0.1.
    gains.push_back(std::pow(10.0, limiter.getGainReductionDb() / 20.0));
  }
  return gains;
}

// The release the three followers imply: each falls to 1 % in its share of the release time.
double expectedGain(double peak, double releaseMs, int framesAfter)
{
  // Worked example for a peak of 100 and 50 ms, 600 frames after the hit: the fastest follower
  // (600 samples) is at 100 × 0.01 = 1, the middle one (1200) at 0.3 × 100 × 0.1 = 3, the slowest
  // (2400) at 0.3 × 100 × 0.01^0.25 ≈ 9.49, so the gain is about 0.105.
  double detector = 0.0;
  for (double share : {0.25, 0.5, 1.0})
  {
    // The coefficient raised to the share's length in samples gives exactly 0.01.
    const double coef = std::pow(0.01, 1.0 / (kRate * share * releaseMs * 0.001));
    const double weight = share == 0.25 ? 1.0 : 0.3;
    detector = std::max(detector, weight * peak * std::pow(coef, framesAfter));
  }
  // Only a detector above full scale lowers the gain; the silent frames add no peak term of their
  // own.
  return detector > 1.0 ? 1.0 / detector : 1.0;
}
} // namespace

TEST(Limiter, OutputNeverExceedsFullScale)
{
  // A fixed seed keeps the noise, and so any failure, reproducible.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> sample(-1.0, 1.0);
  // Up to 24 dB of input gain turns the ±1 noise into about ±16, so most frames need reduction.
  for (double gainDb : {0.0, 6.0, 12.0, 18.0, 24.0})
  {
    // A fresh limiter for each gain, so no release carries over from the previous row.
    Limiter limiter;
  prepare(limiter, 50.0);
    limiter.setGain(gainDb);
    ChannelBuffers buffers(2, 4096);
    for (int c = 0; c < 2; ++c)
      std::generate(buffers[c].begin(), buffers[c].end(), [&] { return sample(rng); });

    limiter.process(buffers.data(), buffers.frames());

    for (int c = 0; c < 2; ++c)
      for (double out : buffers[c])
        ASSERT_LE(std::abs(out), 1.0) << "gain " << gainDb << " dB";
  }
}

TEST(Limiter, SteadyOvershootIsLinkedAndReported)
{
  Limiter limiter;
  prepare(limiter, 100.0);
  // 6.0206 dB is a factor of 2: channel 0 becomes 2.0 and channel 1 -1.0, the peak of 2.0 sets a
  // gain of 0.5 for both, and both come out at their input values, so the ratio between channels
  // is kept.
  limiter.setGain(6.0206);
  ChannelBuffers buffers(2, 64);
  std::fill(buffers[0].begin(), buffers[0].end(), 1.0);
  std::fill(buffers[1].begin(), buffers[1].end(), -0.5);

  limiter.process(buffers.data(), buffers.frames());

  for (int i = 0; i < buffers.frames(); ++i)
  {
    EXPECT_NEAR(buffers[0][i], 1.0, 1e-12);
    EXPECT_NEAR(buffers[1][i], -0.5, 1e-12);
  }
  // The input level is reported after the input gain, hence +6.02 dB.
  EXPECT_NEAR(limiter.getGainReductionDb(), -6.0206, 1e-3);
  EXPECT_NEAR(limiter.getInputLevelDb(), 6.0206, 1e-3);
}

TEST(Limiter, InputBelowCeilingGetsOnlyTheInputGain)
{
  Limiter limiter;
  prepare(limiter, 100.0);
  limiter.setGain(-6.0);
  ChannelBuffers buffers(2, 16, 0.9);

  limiter.process(buffers.data(), buffers.frames());

  // 0.1151292546497 is ln(10)/20, so this is 10^(-6/20) ≈ 0.501; 0.9 × 0.501 ≈ 0.451 stays under
  // full scale, so the reduction must read exactly 0 dB.
  const double gain = std::exp(-6.0 * 0.1151292546497);
  for (int c = 0; c < 2; ++c)
    for (double out : buffers[c])
      EXPECT_DOUBLE_EQ(out, 0.9 * gain);
  EXPECT_EQ(limiter.getGainReductionDb(), 0.0);
}

TEST(Limiter, AddsNoLatency)
{
  for (double height : {0.5, 4.0})
  {
    Limiter limiter;
  prepare(limiter, 100.0);
    ChannelBuffers buffers(2, 32);
    // Frame 10 is the only non-zero frame: 0.5 must pass untouched and 4.0 must come out as
    // exactly 1.0 in the same frame, with every other frame still zero.
    buffers[0][10] = height;

    limiter.process(buffers.data(), buffers.frames());

    for (int i = 0; i < buffers.frames(); ++i)
      EXPECT_EQ(buffers[0][i], i == 10 ? std::min(height, 1.0) : 0.0) << "frame " << i;
  }
}

TEST(Limiter, ReleaseFollowsItsThreeFollowers)
{
  for (double releaseMs : {50.0, 300.0})
  {
    Limiter limiter;
  prepare(limiter, releaseMs);
    const double peak = 100.0;
    // One full release time of frames: 2400 at 50 ms, 14400 at 300 ms.
    const int frames = static_cast<int>(kRate * releaseMs * 0.001);
    const auto gains = gainsAfterPeak(limiter, peak, frames);
    // Sixteen evenly spaced frames are checked; gains[n] follows n + 1 silent frames after the
    // hit, hence the n + 1 given to expectedGain, with a relative tolerance of 1e-9.
    for (int n = 0; n < frames; n += frames / 16)
      EXPECT_NEAR(gains[n], expectedGain(peak, releaseMs, n + 1), 1e-9 * expectedGain(peak, releaseMs, n + 1))
          << "release " << releaseMs << " ms, frame " << n;
  }
}

TEST(Limiter, ReleaseTimeWaitsWhileAutoReleaseIsOn)
{
  Limiter automatic;
  prepare(automatic, 1000.0);
  // With auto release on and no tempo given, the limiter must release like a fixed 120 ms one, and
  // the 2000 ms set next is held back.
  automatic.setAutoRelease(true);
  automatic.setReleaseTime(2000.0);
  Limiter fixed120;
  prepare(fixed120, 120.0);
  EXPECT_EQ(gainsAfterPeak(automatic, 10.0, 2000), gainsAfterPeak(fixed120, 10.0, 2000));

  // Turning auto release off applies the 2000 ms that was held back, so the same limiter now
  // matches a fresh fixed 2000 ms one.
  automatic.setAutoRelease(false);
  Limiter fixed2000;
  prepare(fixed2000, 2000.0);
  EXPECT_EQ(gainsAfterPeak(automatic, 10.0, 2000), gainsAfterPeak(fixed2000, 10.0, 2000));
}

TEST(Limiter, TempoSetsTheAutoReleaseToASixteenth)
{
  Limiter limiter;
  prepare(limiter, 1000.0);
  limiter.setAutoRelease(true);
  // At 120 BPM a quarter note lasts 500 ms, so a sixteenth is 125 ms, the release of the reference
  // limiter.
  limiter.setTempo(120.0);
  Limiter sixteenth;
  prepare(sixteenth, 125.0);
  EXPECT_EQ(gainsAfterPeak(limiter, 10.0, 1000), gainsAfterPeak(sixteenth, 10.0, 1000));

  // A tempo that names no note length leaves the release as it was.
  limiter.setTempo(0.0);
  // Neither 0 nor -60 may change the release, so the limiter still matches the 125 ms reference.
  limiter.setTempo(-60.0);
  EXPECT_EQ(gainsAfterPeak(limiter, 10.0, 1000), gainsAfterPeak(sixteenth, 10.0, 1000));
}

TEST(Limiter, ZeroReleaseRecoversOnTheNextFrame)
{
  Limiter limiter;
  // With 0 ms each follower's share is 0 samples; the gain must be back at 1 from the very first
  // silent frame.
  prepare(limiter, 0.0);
  const auto gains = gainsAfterPeak(limiter, 10.0, 3);
  EXPECT_EQ(gains, (std::vector<double>{1.0, 1.0, 1.0}));
}

TEST(Limiter, ReadOutsDescribeOnlyTheLastBlock)
{
  Limiter limiter;
  prepare(limiter, 0.0);
  ChannelBuffers loud(2, 4, 3.0);
  limiter.process(loud.data(), 4);
  // A steady 3.0 with no release needs a gain of 1/3, and 20·log10(1/3) ≈ -9.542 dB.
  ASSERT_NEAR(limiter.getGainReductionDb(), -9.542, 1e-3);

  // A zero-frame call still resets the read-outs: no reduction, and minus infinity as the level of
  // a zero peak.
  limiter.process(loud.data(), 0);
  EXPECT_EQ(limiter.getGainReductionDb(), 0.0);
  EXPECT_EQ(limiter.getInputLevelDb(), kMinusInf);

  ChannelBuffers quiet(2, 4, 0.25);
  // 20·log10(0.25) ≈ -12.041 dB; with 0 ms release nothing of the earlier 3.0 remains, so there is
  // no reduction.
  limiter.process(quiet.data(), 4);
  EXPECT_EQ(limiter.getGainReductionDb(), 0.0);
  EXPECT_NEAR(limiter.getInputLevelDb(), -12.041, 1e-3);
}

TEST(Limiter, DefinedBeforeTheFirstRateIsSet)
{
  Limiter limiter;
  // No rate, release or gain is set; the expected numbers below imply a rate of 44100 Hz and a
  // release of 500 ms.
  limiter.setNumChans(1);
  ChannelBuffers hit(1, 1, 2.0);
  limiter.process(hit.data(), 1);
  EXPECT_EQ(hit[0][0], 1.0);

  // 500 ms split over the followers at 44100 Hz: the fastest one drives the next frame.
  ChannelBuffers silence(1, 1);
  limiter.process(silence.data(), 1);
  // 0.125 s is the fastest follower's quarter of 500 ms, 5512.5 samples; one frame later it holds
  // 2 × coef ≈ 1.9983, while the slower two hold at most 0.3 × 2, so the gain is 1 / 1.9983.
  const double fast = std::pow(0.01, 1.0 / (44100 * 0.125));
  EXPECT_NEAR(limiter.getGainReductionDb(), 20.0 * std::log10(1.0 / (2.0 * fast)), 1e-9);
}

TEST(Limiter, NonFiniteSampleDoesNotStopLimiting)
{
  Limiter limiter;
  prepare(limiter, 100.0);
  ChannelBuffers bad(2, 1);
  // An infinite sample and a 5.0 share one frame; the finite channel must still come out at or
  // under full scale.
  bad[0][0] = std::numeric_limits<double>::infinity();
  bad[1][0] = 5.0;
  limiter.process(bad.data(), 1);
  EXPECT_LE(std::abs(bad[1][0]), 1.0);

  // A frame of NaN on both channels; only what follows is checked.
  ChannelBuffers nan(2, 1, std::numeric_limits<double>::quiet_NaN());
  limiter.process(nan.data(), 1);

  ChannelBuffers loud(2, 8, 2.0);
  // Each output of 2.0 must be exactly 1.0, so nothing of the earlier non-finite frames may remain
  // in the gain.
  limiter.process(loud.data(), 8);
  for (int c = 0; c < 2; ++c)
    for (double out : loud[c])
      EXPECT_EQ(out, 1.0);
}

TEST(Limiter, ExternalSideChainDrivesTheGain)
{
  Limiter limiter;
  prepare(limiter, 100.0);
  // One output channel with the side chain on: buffer 0 is the audio and buffer 1 the detector, as
  // firstDetector sets it in the last test.
  limiter.setNumChans(1);
  limiter.setExternalSideChain(true);
  // The detector's 1.0 becomes 2.0, so the gain is 0.5; the audio's 0.5 comes out at 0.25, so the
  // input gain reaches only the detector.
  limiter.setGain(6.0206);
  ChannelBuffers buffers(2, 4);
  std::fill(buffers[0].begin(), buffers[0].end(), 0.5);
  std::fill(buffers[1].begin(), buffers[1].end(), 1.0);

  limiter.process(buffers.data(), 4);

  for (double out : buffers[0])
    EXPECT_NEAR(out, 0.25, 1e-4);
  // The level is read from the scaled detector: 2.0, or +6.02 dB.
  EXPECT_NEAR(limiter.getInputLevelDb(), 6.0206, 1e-3);
}

TEST(Limiter, NoChannelsTouchesNoSample)
{
  Limiter limiter;
  prepare(limiter, 100.0);
  // Zero channels: the 3.0 samples in the only buffer stay as they are and no reduction is
  // reported.
  limiter.setNumChans(0);
  ChannelBuffers buffers(1, 4, 3.0);
  limiter.process(buffers.data(), 4);
  EXPECT_EQ(buffers[0], (std::vector<double>(4, 3.0)));
  EXPECT_EQ(limiter.getGainReductionDb(), 0.0);
}

namespace
{
// The limiter written frame by frame: the detector channels scaled, their peak, the three
// followers, and the gain that brings the largest of them (and the peak) down to full scale.
class PlainLimiter
{
public:
  PlainLimiter(double releaseMs, double gainDb) : mInputGain(dbToLinear(gainDb))
  {
    const double shares[] = {0.25, 0.5, 1.0};
    for (int k = 0; k < 3; ++k)
    {
      // Shares of 25 %, 50 % and 100 %: at 300 ms and 48 kHz that is 3600, 7200 and 14400 samples.
      const double samples = kRate * (shares[k] * releaseMs) * 0.001;
      // A release of 0 gives 0 samples, and a coefficient of 0 is used instead of dividing by
      // zero.
      mFollowers[k].mReleaseCoef = samples > 0.0 ? std::pow(0.01, 1.0 / samples) : 0.0;
    }
  }

  // channelCount output channels start at 0 and as many detector channels start at firstDetector;
  // without a side chain both ranges are the same buffers. The read-outs are reset first, so they
  // describe only this block.
  void process(double* const* channels, int channelCount, int firstDetector, int frames)
  {
    mGainReduction = 1.0;
    mInputPeak = 0.0;
    for (int i = 0; i < frames; ++i)
    {
      double peak = 0.0;
      for (int k = firstDetector; k < firstDetector + channelCount; ++k)
      {
        // A NaN sample drops out of the peak, because std::max returns its first argument when the
        // comparison with NaN is false.
        channels[k][i] *= mInputGain;
        peak = std::max(peak, std::abs(channels[k][i]));
      }
      mInputPeak = std::max(mInputPeak, peak);
      const double e1 = mFollowers[0].process(peak);
      const double e2 = mFollowers[1].process(peak);
      const double e3 = mFollowers[2].process(peak);
      // The peak itself joins the detector, so a frame above full scale is brought down within
      // that frame; the two slower followers count at 0.3.
      const double detector = std::max({0.3 * e3, 0.3 * e2, e1, peak});
      const double gain = detector > 1.0 ? 1.0 / detector : 1.0;
      for (int c = 0; c < channelCount; ++c)
        channels[c][i] *= gain;
      // The read-outs keep the deepest gain and the highest peak seen in the block.
      mGainReduction = std::min(mGainReduction, gain);
    }
  }

  double gainReductionDb() const { return linearToDb(mGainReduction); }
  double inputLevelDb() const { return linearToDb(mInputPeak); }

private:
  double mInputGain;
  std::array<EnvelopeFollower, 3> mFollowers{};
  double mGainReduction = 1.0;
  double mInputPeak = 0.0;
};

bool sameSample(double a, double b)
{
  // NaN never equals itself, so two NaN samples are matched explicitly.
  return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

// The limiter takes a block in passes over stretches of frames, its followers side by side in
// vector lanes; every sample and read-out must equal the frame-by-frame form's to the bit.
TEST(Limiter, PassesOverTheBlockMatchFrameByFrameProcessing)
{
  struct Case
  {
    const char* name;
    double releaseMs;
    double gainDb;
    int channels;
    bool external;
    double level;
  };
  const Case cases[] = {
    {"stereo, loud", 300.0, 12.0, 2, false, 0.5},
    {"stereo, short release", 10.0, 24.0, 2, false, 0.5},
    {"mono, long release", 5000.0, 6.0, 1, false, 1.0},
    {"three channels", 100.0, 3.0, 3, false, 0.7},
    {"instant release", 0.0, 9.0, 2, false, 0.5},
    {"below the ceiling", 200.0, -9.0, 2, false, 0.1},
    {"external side chain", 50.0, 12.0, 2, true, 0.5},
    {"no channels", 100.0, 12.0, 0, false, 0.5},
  };
  // The lengths add up to kFrames, 2515, and include a single frame, a two-frame block and odd
  // lengths such as 257 and 743.
  const int blocks[] = {1000, 257, 1, 743, 512, 2};
  constexpr int kFrames = 2515;
  for (const Case& c : cases)
  {
    // With the side chain the detector buffers follow the output buffers; with no channels one
    // buffer still exists, so input[0] and input[buffers - 1] are valid.
    const int buffers = c.external ? 2 * c.channels : std::max(c.channels, 1);
    std::mt19937 gen(23);
    std::normal_distribution<double> noise(0.0, c.level);
    ChannelBuffers input(buffers, kFrames);
    // Gaussian noise under a slow envelope between 0 and 2 times the level, so peaks and gain
    // reduction rise and fall across blocks.
    for (int ch = 0; ch < buffers; ++ch)
      for (int i = 0; i < kFrames; ++i)
        input[ch][i] = noise(gen) * (1.0 + std::sin(0.003 * i + ch));
    // An infinity on the first buffer and a NaN on the last, which is a detector buffer when the
    // side chain is on.
    input[0][1300] = std::numeric_limits<double>::infinity();
    input[buffers - 1][1700] = std::numeric_limits<double>::quiet_NaN();
    // Two identical copies: staged goes through the limiter, plainOut through PlainLimiter.
    ChannelBuffers staged = input;
    ChannelBuffers plainOut = input;

    Limiter limiter;
    prepare(limiter, c.releaseMs);
    limiter.setNumChans(c.channels);
    limiter.setExternalSideChain(c.external);
    limiter.setGain(c.gainDb);
    PlainLimiter plain(c.releaseMs, c.gainDb);
    const int firstDetector = c.external ? c.channels : 0;

    int done = 0;
    for (const int length : blocks)
    {
      std::vector<double*> at, plainAt;
      for (int ch = 0; ch < buffers; ++ch)
      {
        // Pointers are moved on by the frames done, so each call gets the next stretch while the
        // state carries over between calls.
        at.push_back(staged.data()[ch] + done);
        plainAt.push_back(plainOut.data()[ch] + done);
      }
      limiter.process(at.data(), length);
      plain.process(plainAt.data(), c.channels, firstDetector, length);
      // The read-outs are compared after every block, exact to the bit.
      EXPECT_EQ(limiter.getGainReductionDb(), plain.gainReductionDb()) << c.name << " at " << done;
      EXPECT_EQ(limiter.getInputLevelDb(), plain.inputLevelDb()) << c.name << " at " << done;
      done += length;
    }
    ASSERT_EQ(done, kFrames);
    // Samples must match to the bit, with NaN matching NaN through sameSample.
    for (int ch = 0; ch < buffers; ++ch)
      for (int i = 0; i < kFrames; ++i)
        ASSERT_TRUE(sameSample(staged[ch][i], plainOut[ch][i]))
            << c.name << " channel " << ch << " frame " << i << ": " << staged[ch][i] << " against "
            << plainOut[ch][i];
  }
}

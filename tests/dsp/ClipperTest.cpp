/*
 * Runs Clipper over blocks held in ChannelBuffers and checks the shaped samples together with the
 * two read-outs each process call leaves: gain reduction and input level in dB. A parameterised
 * table covers hard and soft clipping at a given gain. Further tests cover two channels, empty
 * blocks and zero channels, and NaN samples, and they compare the soft shape sample by sample with
 * std::tanh.
 */
#include "dsp/Clipper.h"

#include "ChannelBuffers.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace kl::test;

constexpr double kMinusInf = -std::numeric_limits<double>::infinity();

// One row: soft or hard clip, gain in dB, a constant input, the output every sample must reach and
// the two read-outs expected.
struct ClipCase : NamedCase
{
  bool soft;
  double gainDb;
  double input;
  double output;
  double gainReductionDb;
  double inputLevelDb;
};

class ClipperCases : public ::testing::TestWithParam<ClipCase>
{
};
} // namespace

TEST_P(ClipperCases, ClipsAndReportsTheBlock)
{
  const ClipCase& c = GetParam();
  Clipper clipper;
  clipper.setSoftClip(c.soft);
  clipper.setGain(c.gainDb);
  ChannelBuffers buffers(1, 4, c.input);

  clipper.process(buffers.data(), buffers.frames());

  for (double sample : buffers[0])
    EXPECT_NEAR(sample, c.output, 1e-5);
  EXPECT_NEAR(clipper.getGainReductionDb(), c.gainReductionDb, 0.005);
  EXPECT_NEAR(clipper.getInputLevelDb(), c.inputLevelDb, 0.005);
}

// SoftAbove: +12 dB turns 0.5 into about 1.995, which is 5.98 dB, so the input read-out is taken
// after the gain; tanh gives 0.96335, and 20·log10(0.96335 / 1.995) ≈ −6.30 dB. The negative rows
// report 0 dB of reduction, since only positive samples count.
INSTANTIATE_TEST_SUITE_P(
    SoftAndHardBelowAndAboveFullScale, ClipperCases,
    ::testing::Values(
        ClipCase{"HardBelow", false, 0.0, 0.5, 0.5, 0.0, -6.0206},
        ClipCase{"HardAbove", false, 0.0, 2.0, 1.0, -6.0206, 6.0206},
        ClipCase{"HardAboveNegative", false, 0.0, -2.0, -1.0, 0.0, 6.0206},
        ClipCase{"SoftBelow", true, 0.0, 0.01, 0.0099997, -0.0003, -40.0},
        ClipCase{"SoftAbove", true, 12.0, 0.5, 0.96335, -6.30, 5.98},
        ClipCase{"SoftAboveNegative", true, 12.0, -0.5, -0.96335, 0.0, 5.98}),
    caseName);

TEST(Clipper, GainReductionCountsOnlyPositiveSamples)
{
  Clipper clipper;
  clipper.setSoftClip(false);
  ChannelBuffers buffers(2, 3);
  buffers[0] = {-8.0, 0.5, -3.0};
  buffers[1] = {1.25, -0.25, 0.0};

  clipper.setNumChans(2);
  clipper.process(buffers.data(), 3);

  EXPECT_EQ(buffers[0], (std::vector<double>{-1.0, 0.5, -1.0}));
  EXPECT_EQ(buffers[1], (std::vector<double>{1.0, -0.25, 0.0}));
  // 1 / 1.25 from the only clipped positive sample; the deeper negative clip is ignored.
  EXPECT_NEAR(clipper.getGainReductionDb(), 20.0 * std::log10(0.8), 1e-9);
  // The input read-out takes the largest magnitude of either sign over both channels: |−8| gives
  // 18.06 dB.
  EXPECT_NEAR(clipper.getInputLevelDb(), 20.0 * std::log10(8.0), 1e-9);
}

TEST(Clipper, EmptyBlockOrNoChannelResetsReadOutsAndTouchesNothing)
{
  Clipper clipper;
  clipper.setSoftClip(false);
  ChannelBuffers loud(1, 1, 4.0);
  clipper.process(loud.data(), 1);
  // ASSERT makes sure the read-outs hold something other than their reset values before the empty
  // block.
  ASSERT_LT(clipper.getGainReductionDb(), -1.0);

  // A zero-frame call clears what the previous block left behind.
  clipper.process(loud.data(), 0);
  EXPECT_EQ(clipper.getGainReductionDb(), 0.0);
  EXPECT_EQ(clipper.getInputLevelDb(), kMinusInf);

  ChannelBuffers untouched(1, 2, 4.0);
  clipper.setNumChans(0);
  clipper.process(untouched.data(), 2);
  EXPECT_EQ(untouched[0], (std::vector<double>{4.0, 4.0}));
  EXPECT_EQ(clipper.getGainReductionDb(), 0.0);
  EXPECT_EQ(clipper.getInputLevelDb(), kMinusInf);
}

// A NaN sample has no magnitude: it must neither replace the block's peak so far nor become it.
TEST(Clipper, NanSampleLeavesTheInputPeakToTheOtherSamples)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN just after the peak, and NaN last after a later peak; either way 4.0 gives 12.04 dB in and
  // −12.04 dB of reduction.
  for (const std::vector<double>& block : {std::vector<double>{4.0, nan, 0.5}, std::vector<double>{0.5, 4.0, nan}})
  {
    Clipper clipper;
    clipper.setSoftClip(false);
    ChannelBuffers buffers(1, 3);
    buffers[0] = block;

    clipper.process(buffers.data(), 3);

    EXPECT_NEAR(clipper.getInputLevelDb(), 20.0 * std::log10(4.0), 1e-9);
    EXPECT_NEAR(clipper.getGainReductionDb(), 20.0 * std::log10(0.25), 1e-9);
  }
}

// The soft clip shapes whole stretches at once; every sample stays within a few ulps of the
// library's scalar tanh, and the read-outs follow from the shaped samples.
TEST(Clipper, SoftClipMatchesTheScalarTanh)
{
  struct Case
  {
    double gainDb;
    int channels;
    int frames;
  };
  // +24 dB drives most of the 0.5-deviation noise deep into saturation, while −6 dB keeps most of
  // it near the linear part.
  const Case cases[] = {{0.0, 1, 1}, {2.0, 2, 257}, {-6.0, 2, 1000}, {24.0, 2, 513}, {12.0, 1, 3}};
  // A fixed seed keeps the noise, and so any failure, reproducible.
  std::mt19937 gen(5);
  std::normal_distribution<double> noise(0.0, 0.5);
  for (const Case& c : cases)
  {
    ChannelBuffers buffers(c.channels, c.frames);
    for (int ch = 0; ch < c.channels; ++ch)
      for (double& x : buffers[ch])
        x = noise(gen);
    // The shaping's edges: zero, tiny values, both signs far into saturation.
    const double edges[] = {0.0, -0.0, 1e-300, -1e-20, 3e-9, 40.0, -40.0};
    // The 1- and 3-frame cases are shorter than the seven edge values, so they get only the first
    // one or three of them.
    for (int i = 0; i < c.frames && i < 7; ++i)
      buffers[0][i] = edges[i];
    // A copy taken before process overwrites the buffers in place; it feeds the scalar reference.
    ChannelBuffers input = buffers;

    Clipper clipper;
    clipper.setNumChans(c.channels);
    clipper.setGain(c.gainDb);
    clipper.process(buffers.data(), c.frames);

    const double gain = std::pow(10.0, c.gainDb / 20.0);
    double reduction = 1.0;
    for (int ch = 0; ch < c.channels; ++ch)
      for (int i = 0; i < c.frames; ++i)
      {
        const double a = gain * input[ch][i];
        const double want = std::tanh(a);
        // The tolerance is relative to the expected value, so zero inputs must come out exactly
        // zero.
        ASSERT_NEAR(buffers[ch][i], want, 1e-12 * std::abs(want)) << "gain " << c.gainDb << " sample " << a;
        // This follows the clipper's rule: the smallest output-to-input ratio over positive
        // samples only, starting from 1, so a block with none gives 0 dB.
        if (a > 0.0)
          reduction = std::min(reduction, want / a);
      }
    EXPECT_NEAR(clipper.getGainReductionDb(), 20.0 * std::log10(reduction), 1e-9) << "gain " << c.gainDb;
  }
}

// How the oversampler drives the block function and its buffers: slices, pieces, channel counts,
// non-finite input, and no allocation while processing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/iplug/OverSampler.h"
#include "support/AllocationCounter.h"

namespace
{
using namespace kl::test;

using iplug::EFactor;
using OverSampler = iplug::OverSampler<double>;

// Host-side buffers of a few channels.
struct HostBuffers
{
  // The pointers point into data's own vectors. Moving a HostBuffers keeps them valid, but a
  // copy's pointers still point into the original's data.
  HostBuffers(int nChannels, int nFrames, double value = 0.0)
    : data(static_cast<std::size_t>(nChannels), std::vector<double>(static_cast<std::size_t>(nFrames), value))
  {
    for (auto& channel : data)
      pointers.push_back(channel.data());
  }
  std::vector<std::vector<double>> data;
  std::vector<double*> pointers;
};

// Two channels of different test signals.
HostBuffers TestSignal(int nFrames)
{
  // The channels use different frequencies and an offset, so swapped or mixed-up channels would
  // show in the comparisons.
  HostBuffers signal(2, nFrames);
  for (int i = 0; i < nFrames; ++i)
  {
    signal.data[0][static_cast<std::size_t>(i)] = 0.5 * std::sin(0.05 * i);
    signal.data[1][static_cast<std::size_t>(i)] = 0.3 * std::sin(0.31 * i) + 0.1;
  }
  return signal;
}

// Copies exactly two channels, so it only suits oversamplers and calls that provide at least two
// channels.
void CopyThrough(double** in, double** out, int n)
{
  for (int ch = 0; ch < 2; ++ch)
    std::copy_n(in[ch], n, out[ch]);
}

// Runs one block of the test signal through, the block function passing it on unchanged.
HostBuffers ProcessTestSignal(OverSampler& oversampler, int nFrames)
{
  auto input = TestSignal(nFrames);
  HostBuffers output(2, nFrames);
  oversampler.ProcessBlock(input.pointers.data(), output.pointers.data(), nFrames, 2, 2, CopyThrough);
  return output;
}

// Records the buffer pointers and length of one call to the block function, so tests can see which
// buffers it was given.
struct Call
{
  double* in0;
  double* in1;
  double* out0;
  double* out1;
  int nFrames;
};

// Every factor except kNone, the cases where internal buffers come into play.
const EFactor kOversampledFactors[] = {iplug::k2x, iplug::k4x, iplug::k8x};

TEST(OverSamplerProcessing, WithoutOversamplingTheFunctionRunsOnceOnTheHostBuffersAndPassesExactly)
{
  OverSampler oversampler(iplug::kNone, 2, 2);
  oversampler.Reset(64);
  auto input = TestSignal(100);
  HostBuffers output(2, 100);
  std::vector<Call> calls;
  oversampler.ProcessBlock(input.pointers.data(), output.pointers.data(), 100, 2, 2, [&](double** in, double** out, int n) {
    calls.push_back({in[0], in[1], out[0], out[1], n});
    CopyThrough(in, out, n);
  });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].in0, input.pointers[0]);
  EXPECT_EQ(calls[0].in1, input.pointers[1]);
  EXPECT_EQ(calls[0].out0, output.pointers[0]);
  EXPECT_EQ(calls[0].out1, output.pointers[1]);
  EXPECT_EQ(calls[0].nFrames, 100);
  // Exact equality holds because the host buffers are handed straight to the function with no
  // filtering.
  EXPECT_EQ(output.data, input.data);
}

TEST(OverSamplerProcessing, OversampledFunctionRunsOncePerRateStepOnConsecutiveHostLengthSlices)
{
  for (const EFactor factor : kOversampledFactors)
  {
    OverSampler oversampler(factor, 2, 2);
    oversampler.Reset(64);
    auto input = TestSignal(48);
    HostBuffers output(2, 48);
    std::vector<Call> calls;
    oversampler.ProcessBlock(input.pointers.data(), output.pointers.data(), 48, 2, 2, [&](double** in, double** out, int n) {
      calls.push_back({in[0], in[1], out[0], out[1], n});
    });
    SCOPED_TRACE(testing::Message() << "rate " << oversampler.GetRate());
    // The oversampled block is rate × 48 frames long and is handed over as one 48-frame slice per
    // rate step.
    ASSERT_EQ(static_cast<int>(calls.size()), oversampler.GetRate());
    for (std::size_t k = 0; k < calls.size(); ++k)
    {
      // Slice k starts k × 48 frames into the same internal buffer.
      const auto offset = static_cast<std::ptrdiff_t>(k) * 48;
      EXPECT_EQ(calls[k].nFrames, 48);
      EXPECT_EQ(calls[k].in0, calls[0].in0 + offset);
      EXPECT_EQ(calls[k].in1, calls[0].in1 + offset);
      EXPECT_EQ(calls[k].out0, calls[0].out0 + offset);
      EXPECT_EQ(calls[k].out1, calls[0].out1 + offset);
    }
    // The function works only on the oversampler's own buffers, never on the host's.
    for (double* buffer : {calls[0].in0, calls[0].in1, calls[0].out0, calls[0].out1})
      for (double* host : {input.pointers[0], input.pointers[1], output.pointers[0], output.pointers[1]})
        EXPECT_NE(buffer, host);
  }
}

TEST(OverSamplerProcessing, BlocksLongerThanTheResetSizeRunInPiecesWithTheSameResult)
{
  struct Case
  {
    EFactor resetFactor;
    EFactor processFactor; // raised after the reset, without a new one
    int resetSize;
    int maxFramesPerCall;
  };
  // The piece length is the reset size times the reset-time rate, divided by the rate at
  // processing. 64 × 2 / 8 = 16 for the 2x-to-8x case, and 64 × 1 / 4 = 16 for kNone-to-4x. The
  // equal-factor cases give pieces of the reset size, 64 or 7.
  const Case cases[] = {
    {iplug::k2x, iplug::k2x, 64, 64},
    {iplug::k4x, iplug::k4x, 64, 64},
    {iplug::k8x, iplug::k8x, 64, 64},
    {iplug::k8x, iplug::k8x, 7, 7},
    {iplug::k2x, iplug::k8x, 64, 16},
    {iplug::kNone, iplug::k4x, 64, 16},
  };
  constexpr int kFrames = 1000;
  for (const auto& c : cases)
  {
    OverSampler oneBlock(c.processFactor, 2, 2);
    // Reset to the whole length, so the reference runs 1000 frames in one piece, and the pieced
    // run must match it exactly.
    oneBlock.Reset(kFrames);
    const auto reference = ProcessTestSignal(oneBlock, kFrames);

    OverSampler pieces(c.resetFactor, 2, 2);
    pieces.Reset(c.resetSize);
    pieces.SetOverSampling(c.processFactor);
    auto input = TestSignal(kFrames);
    HostBuffers output(2, kFrames);
    int longest = 0;
    pieces.ProcessBlock(input.pointers.data(), output.pointers.data(), kFrames, 2, 2, [&](double** in, double** out, int n) {
      longest = std::max(longest, n);
      CopyThrough(in, out, n);
    });
    SCOPED_TRACE(testing::Message() << "reset size " << c.resetSize << ", rate " << pieces.GetRate());
    EXPECT_EQ(longest, c.maxFramesPerCall);
    EXPECT_EQ(output.data, reference.data);
  }
}

TEST(OverSamplerProcessing, HostBuffersMayBeProcessedInPlace)
{
  for (const EFactor factor : kOversampledFactors)
  {
    OverSampler separate(factor, 2, 2);
    OverSampler inPlace(factor, 2, 2);
    separate.Reset(32);
    inPlace.Reset(32);
    const auto expected = ProcessTestSignal(separate, 100);
    auto buffers = TestSignal(100);
    // Passing the same pointers for input and output must give what separate buffers give.
    inPlace.ProcessBlock(buffers.pointers.data(), buffers.pointers.data(), 100, 2, 2, CopyThrough);
    EXPECT_EQ(buffers.data, expected.data) << "rate " << inPlace.GetRate();
  }
}

TEST(OverSamplerProcessing, BeforeAnyResetAnOversampledBlockComesOutSilent)
{
  OverSampler oversampler(iplug::k4x, 2, 2);
  auto input = TestSignal(32);
  HostBuffers output(2, 32, 1.0);
  int calls = 0;
  // Without a reset there are no buffers to work in, so the function never runs and the 1.0 output
  // is overwritten with zeros.
  oversampler.ProcessBlock(input.pointers.data(), output.pointers.data(), 32, 2, 2, [&](double**, double**, int) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(output.data, HostBuffers(2, 32).data);
}

TEST(OverSamplerProcessing, ChannelCountsOutsideTheConstructedOnesAreSafe)
{
  for (const EFactor factor : kOversampledFactors)
  {
    OverSampler oversampler(factor, 2, 2);
    oversampler.Reset(16);
    auto input = TestSignal(40);
    HostBuffers output(2, 40, 1.0);
    // With no channel handed over, the function may still work on every constructed channel.
    oversampler.ProcessBlock(input.pointers.data(), output.pointers.data(), 40, 0, 0, [](double** in, double** out, int n) {
      for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
          out[ch][i] = in[ch][i] = 0.5;
    });
    // Output channels that were not handed over keep their 1.0 contents, even though the function
    // wrote to internal buffers.
    EXPECT_EQ(output.data, HostBuffers(2, 40, 1.0).data);
    // Counts beyond the constructed channels are cut to them.
    oversampler.ProcessBlock(input.pointers.data(), output.pointers.data(), 40, 5, 5, CopyThrough);
    // Channel 1 is written, so five channels were cut to the two constructed ones rather than to
    // none.
    EXPECT_NE(output.data[1], HostBuffers(2, 40, 1.0).data[1]) << "rate " << oversampler.GetRate();
  }
}

TEST(OverSamplerProcessing, NonFiniteInputDoesNotPoisonLaterBlocks)
{
  for (const EFactor factor : kOversampledFactors)
  {
    OverSampler poisoned(factor, 2, 2);
    OverSampler fresh(factor, 2, 2);
    poisoned.Reset(64);
    fresh.Reset(64);
    HostBuffers bad(2, 64);
    bad.data[0][10] = std::numeric_limits<double>::quiet_NaN();
    bad.data[1][20] = std::numeric_limits<double>::infinity();
    HostBuffers discarded(2, 64);
    poisoned.ProcessBlock(bad.pointers.data(), discarded.pointers.data(), 64, 2, 2, CopyThrough);
    // The block after the NaN and infinity must match an oversampler that never saw them.
    EXPECT_EQ(ProcessTestSignal(poisoned, 64).data, ProcessTestSignal(fresh, 64).data) << "rate " << poisoned.GetRate();
  }
}

// Channels run through the stages in pairs, side by side; every channel must come out as it does
// through an oversampler of its own, to the bit, poisoned neighbours and later blocks included.
TEST(OverSamplerProcessing, EachChannelComesOutAsItWouldAlone)
{
  struct Case
  {
    EFactor factor;
    int nChannels;
    int nFrames; // per block, two blocks; more than the reset size runs in pieces
    // Poisons channel 1 in the first block only, so the second block also checks that it recovers.
    bool poisonChannel1;
  };
  // Runs of 300 and 700 frames exceed the 256-frame reset size and run in pieces. Odd channel
  // counts leave a channel without a partner in its pair.
  const Case cases[] = {
    {iplug::k2x, 2, 300, false}, {iplug::k4x, 2, 300, false}, {iplug::k8x, 2, 300, false},
    {iplug::k4x, 3, 300, false}, {iplug::k8x, 5, 100, false}, {iplug::k2x, 2, 300, true},
    {iplug::k4x, 3, 700, true},  {iplug::k8x, 2, 700, true},
  };
  constexpr int kResetSize = 256;
  // block offsets the phase so that the second block continues the first signal.
  const auto signal = [](int nChannels, int nFrames, int block, bool poison) {
    HostBuffers buffers(nChannels, nFrames);
    for (int ch = 0; ch < nChannels; ++ch)
      for (int i = 0; i < nFrames; ++i)
        buffers.data[static_cast<std::size_t>(ch)][static_cast<std::size_t>(i)] =
          0.4 * std::sin(0.05 * (ch + 1) * (i + block * nFrames)) + 0.1 * ch;
    if (poison && block == 0)
    {
      buffers.data[1][37] = std::numeric_limits<double>::quiet_NaN();
      buffers.data[1][90] = std::numeric_limits<double>::infinity();
    }
    return buffers;
  };
  // Bends each channel on its own, so that the downsampling sees more than its own upsampling.
  const auto bend = [](int nChannels) {
    // The square adds content above the input's band, which the downsampling filter then has to
    // handle.
    return [nChannels](double** in, double** out, int n) {
      for (int ch = 0; ch < nChannels; ++ch)
        for (int i = 0; i < n; ++i)
          out[ch][i] = in[ch][i] * in[ch][i] * 0.5 - in[ch][i];
    };
  };
  // memcmp compares bits. NaN matches NaN here, where == would fail, and +0 and -0 would count as
  // different.
  const auto sameBits = [](const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
  };

  for (const auto& c : cases)
  {
    OverSampler together(c.factor, c.nChannels, c.nChannels);
    together.Reset(kResetSize);
    std::vector<OverSampler> alone;
    // Reserving first keeps emplace_back from moving the oversamplers already built.
    alone.reserve(static_cast<std::size_t>(c.nChannels));
    for (int ch = 0; ch < c.nChannels; ++ch)
    {
      alone.emplace_back(c.factor, 1, 1);
      alone.back().Reset(kResetSize);
    }
    for (int block = 0; block < 2; ++block)
    {
      auto input = signal(c.nChannels, c.nFrames, block, c.poisonChannel1);
      HostBuffers output(c.nChannels, c.nFrames);
      together.ProcessBlock(input.pointers.data(), output.pointers.data(), c.nFrames, c.nChannels, c.nChannels,
                            bend(c.nChannels));
      for (int ch = 0; ch < c.nChannels; ++ch)
      {
        HostBuffers channelOutput(1, c.nFrames);
        double* channelInput[] = {input.pointers[static_cast<std::size_t>(ch)]};
        // Each channel goes alone through its own oversampler, with the same block history as the
        // channel in the shared one.
        alone[static_cast<std::size_t>(ch)].ProcessBlock(channelInput, channelOutput.pointers.data(), c.nFrames, 1, 1,
                                                         bend(1));
        EXPECT_TRUE(sameBits(output.data[static_cast<std::size_t>(ch)], channelOutput.data[0]))
          << "rate " << together.GetRate() << ", " << c.nChannels << " channels, channel " << ch << ", block " << block;
      }
    }
  }
}

TEST(OverSamplerProcessing, ProcessingAllocatesNothing)
{
  // Eight channels are constructed but only two are handed over in each call.
  for (const EFactor factor : {iplug::kNone, iplug::k2x, iplug::k4x, iplug::k8x})
  {
    OverSampler oversampler(factor, 8, 8);
    oversampler.Reset(512);
    HostBuffers input(8, 2000, 0.25);
    HostBuffers output(8, 2000);
    double gain = 0.5;
    long allocations = 0;
    {
      AllocationCounter counter;
      // 512 frames matches the reset size, 100 fits in one piece, and 2000 runs in pieces.
      for (const int nFrames : {512, 100, 2000})
        oversampler.ProcessBlock(input.pointers.data(), output.pointers.data(), nFrames, 2, 2, [&gain](double** in, double** out, int n) {
          for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
              out[ch][i] = in[ch][i] * gain;
        });
      // Read inside the scope, while the counter still exists.
      allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0) << "factor " << factor;
  }
}

TEST(OverSamplerProcessing, FactorChangeAndResetWithinTheBuffersAllocateNothing)
{
  // The plug-in resets from its audio thread when the connected channels change.
  OverSampler oversampler(iplug::k8x, 8, 8);
  oversampler.Reset(512);
  long allocations = 0;
  {
    AllocationCounter counter;
    // The buffers sized for 8x at 512 frames hold both 2x and 8x, so these calls can reuse them.
    oversampler.SetOverSampling(iplug::k2x);
    oversampler.Reset(512);
    oversampler.SetOverSampling(iplug::k8x);
    oversampler.Reset(512);
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0);
}

} // namespace

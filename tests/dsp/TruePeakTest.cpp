#include "support/AllocationCounter.h"
#include "dsp/AutoGainLUFSMeters.h"
#include "dsp/TruePeak.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace kl::test;

// libebur128's true-peak mode: the reference.
class LibraryTruePeak
{
public:
  LibraryTruePeak(int channels, int rate, int mode = EBUR128_MODE_TRUE_PEAK)
    : mState(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate), mode))
  {
  }
  ~LibraryTruePeak()
  {
    if (mState)
      ebur128_destroy(&mState);
  }
  LibraryTruePeak(const LibraryTruePeak&) = delete;
  LibraryTruePeak& operator=(const LibraryTruePeak&) = delete;

  bool Measures() const { return mState != nullptr; }
  void Add(const std::vector<double>& interleaved, int frames)
  {
    ebur128_add_frames_double(mState, interleaved.data(), static_cast<std::size_t>(frames));
  }
  double Peak(int channel) const
  {
    double peak = 0.0;
    ebur128_true_peak(mState, static_cast<unsigned>(channel), &peak);
    return peak;
  }

private:
  ebur128_state* mState;
};

struct Layout
{
  int channels;
  int rate;
};

// Every set-up, and one per interpolation factor and at the edges of each.
const Layout kSetups[] = {{1, 8000},  {2, 44100},  {2, 48000},  {6, 48000},  {2, 88200},
                         {1, 95999}, {2, 96000},  {2, 176400}, {2, 191999}, {2, 192000},
                         {3, 384000}, {8, 22050}, {2, 1000}};

// Every kernel this processor runs: the plain one everywhere, AVX where the processor has it.
std::vector<TruePeak::Kernel> KernelsHere()
{
  std::vector<TruePeak::Kernel> kernels;
  for (const TruePeak::Kernel kernel : {TruePeak::Kernel::kPlain, TruePeak::Kernel::kAvx})
    if (TruePeak::Runs(kernel))
      kernels.push_back(kernel);
  return kernels;
}

std::string Describe(TruePeak::Kernel kernel, const Layout& setup)
{
  return std::string(kernel == TruePeak::Kernel::kAvx ? "AVX" : "plain") + ", " + std::to_string(setup.channels) +
         " channels at " + std::to_string(setup.rate) + " Hz";
}

// Per channel, the peaks of a fresh measurement of the signal, ours and the library's; the
// library hears the signal as given apart.
struct Peaks
{
  std::vector<double> ours;
  std::vector<double> library;
};

Peaks MeasuredBothWays(TruePeak::Kernel kernel, const Layout& setup, const std::vector<double>& signal,
                       const std::vector<double>& asTheLibraryHearsIt)
{
  const int frames = static_cast<int>(signal.size()) / setup.channels;
  LibraryTruePeak library(setup.channels, setup.rate);
  TruePeak ours;
  ours.SetUp(setup.channels, setup.rate, kernel);
  library.Add(asTheLibraryHearsIt, frames);
  ours.Add(signal.data(), frames);
  Peaks peaks;
  for (int ch = 0; ch < setup.channels; ++ch)
  {
    peaks.ours.push_back(ours.GetPeak(ch));
    peaks.library.push_back(library.Peak(ch));
  }
  return peaks;
}

// The first channel whose peaks differ, or nothing.
std::string Mismatch(TruePeak::Kernel kernel, const Layout& setup, const std::vector<double>& signal)
{
  const Peaks peaks = MeasuredBothWays(kernel, setup, signal, signal);
  for (std::size_t ch = 0; ch < peaks.ours.size(); ++ch)
    if (peaks.ours[ch] != peaks.library[ch])
      return Describe(kernel, setup) + ", channel " + std::to_string(ch) + ": " + std::to_string(peaks.ours[ch]) +
             ", the library " + std::to_string(peaks.library[ch]);
  return {};
}

std::vector<const double*> ChannelsOf(const std::vector<std::vector<double>>& planar)
{
  std::vector<const double*> channels;
  for (const auto& channel : planar)
    channels.push_back(channel.data());
  return channels;
}
} // namespace

// Many short signals, each on a fresh measurement, so that every interpolated point can be the
// largest one: the peaks equal the library's to the bit.
TEST(TruePeak, ShortSignalsReadTheLibrarysPeaks)
{
  std::mt19937 random(17);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (const TruePeak::Kernel kernel : KernelsHere())
    for (const Layout& setup : kSetups)
    {
      int mismatches = 0;
      for (int trial = 0; trial < 400; ++trial)
      {
        const int frames = 1 + static_cast<int>(random() % 60);
        const double level = std::pow(10.0, -static_cast<double>(trial % 7));
        std::vector<double> signal(static_cast<std::size_t>(frames * setup.channels));
        for (double& x : signal)
          x = level * uniform(random);
        const std::string mismatch = Mismatch(kernel, setup, signal);
        if (!mismatch.empty() && mismatches++ < 3)
          ADD_FAILURE() << "trial " << trial << ", " << mismatch;
      }
    }
}

// A long signal growing louder, fed in pieces of any size, interleaved and one array per channel
// in turn, so that the peak rises with nearly every piece; a restart in the middle matches a fresh
// measurement.
TEST(TruePeak, GrowingSignalInPiecesReadsTheLibrarysPeaks)
{
  std::mt19937 random(3);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (const TruePeak::Kernel kernel : KernelsHere())
    for (const Layout& setup : kSetups)
    {
      TruePeak ours;
      ours.SetUp(setup.channels, setup.rate, kernel);
      auto library = std::make_unique<LibraryTruePeak>(setup.channels, setup.rate);
      int mismatches = 0;
      for (int piece = 0; piece < 300; ++piece)
      {
        if (piece == 150)
        {
          ours.Restart();
          library = std::make_unique<LibraryTruePeak>(setup.channels, setup.rate);
        }
        const int frames = 1 + static_cast<int>(random() % 500);
        const double level = 1e-4 * std::pow(1.06, piece % 150);
        std::vector<double> signal(static_cast<std::size_t>(frames * setup.channels));
        std::vector<std::vector<double>> planar(static_cast<std::size_t>(setup.channels),
                                                std::vector<double>(static_cast<std::size_t>(frames)));
        for (std::size_t k = 0; k < signal.size(); ++k)
        {
          signal[k] = level * uniform(random);
          planar[k % planar.size()][k / planar.size()] = signal[k];
        }
        library->Add(signal, frames);
        if (piece % 2 == 0)
          ours.Add(signal.data(), frames);
        else
          ours.Add(ChannelsOf(planar).data(), frames);
        for (int ch = 0; ch < setup.channels; ++ch)
          if (ours.GetPeak(ch) != library->Peak(ch) && mismatches++ < 3)
            ADD_FAILURE() << Describe(kernel, setup) << ", piece " << piece << ", channel " << ch << ": "
                          << ours.GetPeak(ch) << ", the library " << library->Peak(ch);
      }
    }
}

// Samples at or beyond the float's limit make points that overflow a float, and the library's
// peak is then infinite: ours reads finite and at least the samples' peak, and wherever the
// library's is finite, the library's to the bit. A sample that is no number or infinite counts as
// silence, as if the library had been given zero.
TEST(TruePeak, OverflowsReadFiniteAndNonFiniteSamplesReadAsSilence)
{
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kLargestFloat = std::numeric_limits<float>::max();
  struct Burst
  {
    const char* what;
    double sample;
    int every;
  };
  const Burst bursts[] = {{"beyond float", 1e39, 37},          {"beyond float, alternating", -4e38, 3},
                          {"largest float", kLargestFloat, 11}, {"largest float, held", kLargestFloat, 1},
                          {"no number", kNaN, 5},               {"infinite", -kInf, 7},
                          {"loud", 2.0, 13}};
  std::mt19937 random(41);
  std::uniform_real_distribution<double> uniform(-0.5, 0.5);
  for (const TruePeak::Kernel kernel : KernelsHere())
    for (const Layout& setup : kSetups)
      for (const Burst& burst : bursts)
      {
        // Quiet noise, the burst's sample now and then, silence after it so that the points
        // between the samples drop back from the burst.
        const int frames = 400;
        std::vector<double> signal(static_cast<std::size_t>(frames * setup.channels));
        std::vector<double> asTheLibraryHearsIt(signal.size());
        for (std::size_t k = 0; k < signal.size(); ++k)
        {
          const auto frame = static_cast<int>(k) / setup.channels;
          signal[k] = frame > 300 ? 0.0 : frame % burst.every == 0 ? burst.sample : 1e-3 * uniform(random);
          asTheLibraryHearsIt[k] = std::isfinite(signal[k]) ? signal[k] : 0.0;
        }
        const Peaks peaks = MeasuredBothWays(kernel, setup, signal, asTheLibraryHearsIt);
        for (std::size_t ch = 0; ch < peaks.ours.size(); ++ch)
        {
          const std::string where = Describe(kernel, setup) + ", " + burst.what + ", channel " + std::to_string(ch);
          if (std::isfinite(peaks.library[ch]))
            EXPECT_EQ(peaks.ours[ch], peaks.library[ch]) << where;
          else
          {
            EXPECT_TRUE(std::isfinite(peaks.ours[ch])) << where;
            EXPECT_GE(peaks.ours[ch], std::fabs(burst.sample)) << where;
          }
        }
      }
}

TEST(TruePeak, WhatTheLibraryRefusesIsNotMeasured)
{
  const Layout refused[] = {{0, 48000}, {2, 15}, {2, 2822401}, {TruePeak::kMaxChannels + 1, 48000}};
  for (const Layout& setup : refused)
  {
    TruePeak ours;
    ours.SetUp(setup.channels, setup.rate);
    EXPECT_FALSE(ours.Measures()) << setup.channels << " channels at " << setup.rate << " Hz";
  }
  TruePeak ours;
  ours.SetUp(2, 2822400);
  EXPECT_TRUE(ours.Measures());
}

TEST(TruePeak, SetUpAndFeedingAllocateNothing)
{
  std::vector<double> signal(2 * 4800, 0.25);
  TruePeak ours;
  AllocationCounter allocations;
  ours.SetUp(2, 48000);
  ours.Add(signal.data(), 4800);
  ours.SetUp(1, 96000);
  ours.Add(signal.data(), 4800);
  ours.Restart();
  EXPECT_EQ(allocations.count(), 0);
}

// The plug-in's true-peak meter reads what a libebur128 state in the meter's former mode reads,
// through resets (a fresh state) and channel switches, block by block.
TEST(TruePeak, MeterReadsWhatTheLibraryStateReads)
{
  std::mt19937 random(29);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (const Layout& layout : kSetups)
  {
    if (layout.channels > 2)
      continue;
    AutoGainLUFSTruePeak meter;
    meter.SetNumChannels(layout.channels);
    meter.SetSampleRate(layout.rate);
    int channels = layout.channels;
    auto library = std::make_unique<LibraryTruePeak>(channels, layout.rate, EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM);
    int mismatches = 0;
    for (int block = 0; block < 200; ++block)
    {
      if (block % 70 == 69)
      {
        meter.Reset();
        library = std::make_unique<LibraryTruePeak>(channels, layout.rate, EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM);
      }
      if (block == 120)
      {
        channels = 3 - channels;
        meter.SetNumChannels(channels);
        meter.SetSampleRate(layout.rate);
        library = std::make_unique<LibraryTruePeak>(channels, layout.rate, EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM);
      }
      const int frames = 1 + static_cast<int>(random() % 300);
      const double level = 1e-3 * std::pow(1.05, block % 70);
      std::vector<double> left(static_cast<std::size_t>(frames)), right(left.size()), interleaved;
      for (std::size_t i = 0; i < left.size(); ++i)
      {
        left[i] = level * uniform(random);
        right[i] = level * uniform(random);
        interleaved.push_back(left[i]);
        if (channels == 2)
          interleaved.push_back(right[i]);
      }
      double* planar[] = {left.data(), right.data()};
      meter.Process(planar, frames);
      library->Add(interleaved, frames);
      double expected = 0.0;
      for (int ch = 0; ch < channels; ++ch)
        expected = std::max(expected, library->Peak(ch));
      if (meter.GetMaxInputLevel() != expected && mismatches++ < 3)
        ADD_FAILURE() << channels << " channels at " << layout.rate << " Hz, block " << block << ": "
                      << meter.GetMaxInputLevel() << ", the library " << expected;
    }
  }
}

// The plug-in's meter shows an overflow of its interpolation as a loud peak, not as silence: for a
// square wave at the float's limit and one beyond it, as a gain after a float input can make.
TEST(TruePeak, MeterReadsAnOverflowAsAtLeastTheSamplePeak)
{
  for (const double level : {static_cast<double>(std::numeric_limits<float>::max()), 1e39})
  {
    AutoGainLUFSTruePeak meter;
    meter.SetNumChannels(1);
    meter.SetSampleRate(48000);
    std::vector<double> square(4800);
    for (std::size_t i = 0; i < square.size(); ++i)
      square[i] = i / 50 % 2 ? -level : level;
    double* planar[] = {square.data()};
    meter.Process(planar, static_cast<int>(square.size()));
    EXPECT_TRUE(std::isfinite(meter.GetMaxInputLevel())) << level;
    EXPECT_GE(meter.GetMaxInputLevel(), level) << level;
  }
}

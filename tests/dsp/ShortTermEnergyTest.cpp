#include "dsp/ShortTermEnergy.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace
{

constexpr double kToleranceLU = 1e-9;

struct StateDeleter
{
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using State = std::unique_ptr<ebur128_state, StateDeleter>;

// A libebur128 short-term state set up as the plug-in's measurements are: mono as the centre.
State MakeState(int channels, int rate)
{
  State state(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate), EBUR128_MODE_S));
  if (channels == 1)
    ebur128_set_channel(state.get(), 0, EBUR128_CENTER);
  return state;
}

double LibraryReading(ebur128_state* state)
{
  double loudness = 0.0;
  ebur128_loudness_shortterm(state, &loudness);
  return loudness;
}

// Silence, loud noise, a quiet sine long enough for the noise to leave the window, then a burst:
// readings across the window's start, its wrapping, and a drop of 70 dB.
std::vector<double> Programme(int channels, int rate)
{
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.3);
  const auto frames = static_cast<std::size_t>(7.5 * rate);
  std::vector<double> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i)
  {
    const double t = static_cast<double>(i) / rate;
    for (int c = 0; c < channels; ++c)
    {
      double x = 0.0;
      if (t >= 0.5 && t < 2.0)
        x = noise(random);
      else if (t >= 2.0 && t < 6.5)
        x = 3e-4 * std::sin(2.0 * std::numbers::pi * (440.0 + 110.0 * c) * t);
      else if (t >= 6.5 && t < 6.6)
        x = 0.9 * std::sin(2.0 * std::numbers::pi * 60.0 * t);
      samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = x;
    }
  }
  return samples;
}

void ExpectSameReading(double library, double running, const std::string& where)
{
  if (std::isinf(library))
    EXPECT_EQ(library, running) << where;
  else
    EXPECT_NEAR(library, running, kToleranceLU) << where;
}

struct Layout
{
  int rate;
  int channels;
};

class ShortTermEnergyAgainstLibrary : public testing::TestWithParam<Layout>
{
};

// Fed in chunks of uneven length and read after each, as the meters are.
TEST_P(ShortTermEnergyAgainstLibrary, ReadsWhatLibebur128ReadsAfterEveryChunk)
{
  const auto [rate, channels] = GetParam();
  const std::vector<double> programme = Programme(channels, rate);
  const std::size_t frames = programme.size() / static_cast<std::size_t>(channels);
  State state = MakeState(channels, rate);
  ShortTermEnergy running(channels, rate);
  running.SetStartedWithTheState(true);
  std::size_t done = 0;
  for (int chunk = 0; done < frames; ++chunk)
  {
    const std::size_t length = std::min(frames - done, static_cast<std::size_t>(rate / 50 + (chunk * 131) % 700));
    const double* first = programme.data() + done * static_cast<std::size_t>(channels);
    ebur128_add_frames_double(state.get(), first, length);
    running.Add(first, length);
    done += length;
    ASSERT_TRUE(running.Ready());
    ExpectSameReading(LibraryReading(state.get()), running.Loudness(), "after frame " + std::to_string(done));
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShortTermEnergyAgainstLibrary,
                         testing::Values(Layout{8000, 1}, Layout{44100, 2}, Layout{44101, 2}, Layout{48000, 1},
                                         Layout{48000, 2}, Layout{96000, 2}, Layout{192000, 2}),
                         [](const testing::TestParamInfo<Layout>& info) {
                           return std::to_string(info.param.rate) + "Hz" + std::to_string(info.param.channels) + "ch";
                         });

// Made while the state already measures: it reads only once its window and its filters hold
// nothing of how it started, and from then on what the state reads.
TEST(ShortTermEnergy, MadeLateReadsOnlyOnceItHasCaughtUp)
{
  constexpr int kRate = 48000;
  constexpr int kChannels = 2;
  constexpr std::size_t kChunk = 960;
  const std::vector<double> programme = Programme(kChannels, kRate);
  const std::size_t frames = programme.size() / kChannels;
  State state = MakeState(kChannels, kRate);
  std::unique_ptr<ShortTermEnergy> running;
  const std::size_t lateStart = kRate; // one second in, with the noise already under way
  std::size_t fedToRunning = 0;
  for (std::size_t done = 0; done + kChunk <= frames; done += kChunk)
  {
    const double* first = programme.data() + done * kChannels;
    ebur128_add_frames_double(state.get(), first, kChunk);
    if (done >= lateStart && !running)
      running = std::make_unique<ShortTermEnergy>(kChannels, kRate);
    if (!running)
      continue;
    running->Add(first, kChunk);
    fedToRunning += kChunk;
    const bool caughtUp = fedToRunning >= static_cast<std::size_t>(4 * kRate);
    ASSERT_EQ(caughtUp, running->Ready()) << "after " << fedToRunning << " frames of its own";
    if (caughtUp)
      ExpectSameReading(LibraryReading(state.get()), running->Loudness(), "after frame " + std::to_string(done));
  }
  EXPECT_TRUE(running && running->Ready());
}

} // namespace

#include "support/AllocationCounter.h"
#include "dsp/AutoGainLUFSMeters.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <cstdint>
#include <vector>

namespace
{
using namespace kl::test;

constexpr double kPi = 3.141592653589793;

// Sample of channel c at frame i.
using Signal = std::function<double(int c, long i, int rate)>;

double Tone(int c, long i, int rate)
{
  return 0.1 * std::sin(2.0 * kPi * (997.0 + 311.0 * c) * static_cast<double>(i) / rate);
}

// Stretches of 350 ms at levels from loud to below the absolute gate.
double Stretches(int c, long i, int rate)
{
  static constexpr double kLevels[] = {0.5, 0.001, 0.05, 0.0001, 0.2};
  const long stretch = i / (rate * 7 / 20);
  return kLevels[stretch % 5] * std::sin(2.0 * kPi * (440.0 + 100.0 * c) * static_cast<double>(i) / rate);
}

// White noise that depends on the seed, the channel and the frame alone.
Signal Noise(std::uint64_t seed)
{
  return [seed](int c, long i, int) {
    std::uint64_t x = (static_cast<std::uint64_t>(i) << 4) ^ static_cast<std::uint64_t>(c) ^ (seed << 48);
    x += 0x9e3779b97f4a7c15u;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
    x ^= x >> 31;
    return 0.6 * (static_cast<double>(x >> 11) / 9007199254740992.0 - 0.5);
  };
}

// A side's momentary, short-term and integrated meters, and how they are fed.
struct LoudnessMeters
{
  virtual ~LoudnessMeters() = default;
  virtual std::array<AutoGainBase*, 3> All() = 0;
  virtual void Feed(double** channels, int nFrames) = 0;
  // Reset of the meter at index.
  virtual void ResetThrough(std::size_t index) = 0;
};

// Each meter on its own measurement, each fed.
struct SeparateMeters final : LoudnessMeters
{
  AutoGainLUFSMomentary momentary;
  AutoGainLUFSShortTerm shortTerm;
  AutoGainLUFSIntegrated integrated;

  std::array<AutoGainBase*, 3> All() override { return {&momentary, &shortTerm, &integrated}; }
  void Feed(double** channels, int nFrames) override
  {
    for (AutoGainBase* meter : All())
      meter->Process(channels, nFrames);
  }
  // What a reset through one meter of a shared measurement means: all three restart.
  void ResetThrough(std::size_t) override
  {
    for (AutoGainBase* meter : All())
      meter->Reset();
  }
};

// The three on one measurement, fed once.
struct SharedMeters final : LoudnessMeters
{
  LoudnessMeasurement measurement{kSharedLoudnessMode};
  AutoGainLUFSMomentary momentary{measurement};
  AutoGainLUFSShortTerm shortTerm{measurement};
  AutoGainLUFSIntegrated integrated{measurement};

  std::array<AutoGainBase*, 3> All() override { return {&momentary, &shortTerm, &integrated}; }
  void Feed(double** channels, int nFrames) override { measurement.Feed(channels, nFrames); }
  void ResetThrough(std::size_t index) override { All()[index]->Reset(); }
};

void Start(LoudnessMeters& meters, int channels, int rate)
{
  for (AutoGainBase* meter : meters.All())
  {
    meter->SetNumChannels(channels);
    meter->SetSampleRate(rate);
  }
}

// What happens to the meters after a block ends at or past a given second.
struct Event
{
  double at;
  enum
  {
    kResetAll,      // every meter's Reset, as the reset parameter and the RESET message do
    kResetOne,      // Reset of the meter at index only
    kSwitchChannels // a new set-up for index channels
  } what;
  int index;
};

struct Row
{
  const char* name;
  Signal signal;
  int channels;
  int rate;
  int blockFrames;
  double seconds;
  std::vector<Event> events;
};

// Feeds the row to the meters and hands the three readings to onBlock after every fourth block,
// the blocks around an event and the last block.
void Play(const Row& row, LoudnessMeters& meters, const std::function<void(long, std::array<double, 3>)>& onBlock)
{
  Start(meters, row.channels, row.rate);
  int channels = row.channels;
  std::vector<std::vector<double>> buffers(8, std::vector<double>(static_cast<std::size_t>(row.blockFrames)));
  std::array<double*, 8> pointers;
  for (std::size_t c = 0; c < buffers.size(); ++c)
    pointers[c] = buffers[c].data();
  std::size_t nextEvent = 0;
  long blocks = 0;
  const long total = std::lround(row.seconds * row.rate);
  for (long start = 0; start < total; start += row.blockFrames)
  {
    const int n = static_cast<int>(std::min<long>(row.blockFrames, total - start));
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        buffers[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = row.signal(c, start + i, row.rate);
    meters.Feed(pointers.data(), n);
    const auto all = meters.All();
    const bool eventDue = nextEvent < row.events.size() && row.events[nextEvent].at * row.rate <= start + 2L * n;
    if (++blocks % 4 == 0 || eventDue || start + n == total)
      onBlock(start + n, {all[0]->GetMaxInputLevel(), all[1]->GetMaxInputLevel(), all[2]->GetMaxInputLevel()});

    for (; nextEvent < row.events.size() && row.events[nextEvent].at * row.rate <= start + n; ++nextEvent)
    {
      const Event& event = row.events[nextEvent];
      switch (event.what)
      {
        case Event::kResetAll:
          for (AutoGainBase* meter : all)
            meter->Reset();
          break;
        case Event::kResetOne:
          meters.ResetThrough(static_cast<std::size_t>(event.index));
          break;
        case Event::kSwitchChannels:
          channels = event.index;
          Start(meters, channels, row.rate);
          break;
      }
    }
  }
}

bool SameReading(double a, double b)
{
  if (!std::isfinite(a) || !std::isfinite(b))
    return a == b;
  return std::abs(a - b) <= 1e-9;
}
} // namespace

// One measurement read by the three kinds reads what three separate ones read, through
// restarts and set-up changes, block by block.
TEST(SharedLoudness, ReadsWhatSeparateMeasurementsRead)
{
  const Row rows[] = {
    {"tone stereo 48k", Tone, 2, 48000, 512, 5.0, {}},
    {"tone mono 44.1k, odd blocks", Tone, 1, 44100, 37, 3.5, {}},
    {"noise stereo 96k, restarted", Noise(7), 2, 96000, 480, 6.0, {{1.3, Event::kResetAll, 0}, {4.05, Event::kResetAll, 0}}},
    {"stretches 5.1 at 48k", Stretches, 6, 48000, 1024, 7.0, {{3.2, Event::kResetAll, 0}}},
    {"stretches stereo 32k, restarted through one meter", Stretches, 2, 32000, 256, 6.0,
     {{0.9, Event::kResetOne, 0}, {2.0, Event::kResetOne, 1}, {3.7, Event::kResetOne, 2}}},
    {"noise, restarts in a row", Noise(11), 2, 44100, 441, 4.0,
     {{1.0, Event::kResetAll, 0}, {1.0, Event::kResetOne, 2}, {1.01, Event::kResetAll, 0}}},
    {"noise, stereo to mono and back", Noise(3), 2, 48000, 512, 5.0,
     {{1.5, Event::kSwitchChannels, 1}, {3.1, Event::kSwitchChannels, 2}}},
    {"one block longer than the waiting buffer", Tone, 2, 8000, 8000 * LoudnessMeasurement::kPendingSeconds + 777, 6.0,
     {{2.5, Event::kResetAll, 0}}},
  };
  for (const Row& row : rows)
  {
    std::vector<std::array<double, 3>> separate;
    SeparateMeters separateMeters;
    Play(row, separateMeters, [&](long, std::array<double, 3> readings) { separate.push_back(readings); });

    SharedMeters sharedMeters;
    std::size_t block = 0;
    int mismatches = 0;
    Play(row, sharedMeters, [&](long frame, std::array<double, 3> readings) {
      for (int k = 0; k < 3; ++k)
        if (!SameReading(readings[static_cast<std::size_t>(k)], separate[block][static_cast<std::size_t>(k)]) &&
            mismatches++ < 3)
          ADD_FAILURE() << row.name << ": meter " << k << " after frame " << frame << " reads "
                        << readings[static_cast<std::size_t>(k)] << ", separately "
                        << separate[block][static_cast<std::size_t>(k)];
      ++block;
    });
    EXPECT_EQ(block, separate.size()) << row.name;
  }
}

// The short-term meter reads from running sums once they are made for a state (by a reading or
// by the editor opening); the readings stay what libebur128 reads from the same frames, through
// restarts, whether the sums started with the state or caught up with it later.
TEST(SharedLoudness, ShortTermReadsWhatTheLibraryReadsThroughRestarts)
{
  constexpr int kRate = 48000;
  constexpr int kBlock = 512;
  const Signal signal = Stretches;
  SharedMeters meters;
  Start(meters, 2, kRate);
  const auto reference = [] {
    ebur128_state* state = ebur128_init(2, kRate, EBUR128_MODE_S);
    return std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>(state, [](ebur128_state* s) { ebur128_destroy(&s); });
  };
  auto library = reference();
  meters.measurement.FollowShortTerm(); // before the first frame: the sums start with the state

  std::vector<double> left(kBlock), right(kBlock), interleaved(2 * kBlock);
  double* channels[] = {left.data(), right.data()};
  int mismatches = 0;
  for (long block = 0; block < 16 * kRate / kBlock; ++block)
  {
    for (int i = 0; i < kBlock; ++i)
    {
      left[i] = interleaved[2 * i] = signal(0, block * kBlock + i, kRate);
      right[i] = interleaved[2 * i + 1] = signal(1, block * kBlock + i, kRate);
    }
    meters.Feed(channels, kBlock);
    ebur128_add_frames_double(library.get(), interleaved.data(), kBlock);
    double expected = 0.0;
    ebur128_loudness_shortterm(library.get(), &expected);
    if (!SameReading(meters.shortTerm.GetMaxInputLevel(), expected) && mismatches++ < 3)
      ADD_FAILURE() << "after block " << block << ": " << meters.shortTerm.GetMaxInputLevel() << ", library " << expected;
    // A restart with a reading before the next frame, then one fed on before the sums are made.
    if (block == 601)
      meters.measurement.FollowShortTerm();
    if (block == 200 || block == 600)
    {
      meters.shortTerm.Reset();
      library = reference();
      if (block == 200)
      {
        EXPECT_EQ(meters.shortTerm.GetMaxInputLevel(), -std::numeric_limits<double>::infinity());
      }
    }
  }
}

// What the audio thread does to a shared measurement, set-up done: feeding, restarts through
// each meter in turn, a switch to one channel and back.
TEST(SharedLoudness, AudioThreadWorkAllocatesNothing)
{
  constexpr int rate = 48000;
  SharedMeters meters;
  Start(meters, 2, rate);
  std::vector<double> left(4800), right(4800);
  for (std::size_t i = 0; i < left.size(); ++i)
    left[i] = right[i] = Tone(0, static_cast<long>(i), rate);
  double* channels[] = {left.data(), right.data()};
  meters.Feed(channels, static_cast<int>(left.size()));
  meters.shortTerm.GetMaxInputLevel(); // the state's running sums are fed from now on

  const std::function<void()> steps[] = {
    [&] { meters.Feed(channels, static_cast<int>(left.size())); },
    [&] {
      for (AutoGainBase* meter : meters.All())
        meter->Reset();
    },
    [&] { meters.Feed(channels, static_cast<int>(left.size())); },
    [&] { Start(meters, 1, rate); },
    [&] { meters.Feed(channels, static_cast<int>(left.size())); },
    [&] { Start(meters, 2, rate); },
    [&] { meters.Feed(channels, static_cast<int>(left.size())); },
  };
  AllocationCounter allocations;
  for (const auto& step : steps)
    step();
  EXPECT_EQ(allocations.count(), 0);
}

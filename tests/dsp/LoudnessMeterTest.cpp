/*
 * Tests the momentary, short-term, integrated and true-peak meters against EBU Tech 3341 signals
 * and against a libebur128 state fed one frame at a time, and checks behaviour on missing set-up,
 * reset, empty, non-finite and extreme input. Tone builds continuous-phase sines from level
 * segments, Start sets the channel count and then the rate, and Feed hands one mono buffer to
 * every channel in blocks. The allocation test counts heap calls during audio-thread work. The
 * last tests hold a measurement's mutex from a second thread to see how frames and resets that
 * meet a busy lock reach later readings.
 */
#include "support/AllocationCounter.h"
#include "support/NamedCase.h"
#include "dsp/AutoGainLUFSMeters.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <future>
#include <limits>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace kl::test;

constexpr double kPi = 3.141592653589793;
const double kSilence = -std::numeric_limits<double>::infinity();

struct Segment
{
  // In Tone this gives an amplitude of 10^(-inf/20) = 0.
  double dbfs; // kSilence for silence
  double seconds;
};

// A 1 kHz sine (or another frequency) through the segments with continuous phase.
std::vector<double> Tone(int rate, const std::vector<Segment>& segments, double freq = 1000.0, double phase = 0.0)
{
  std::vector<double> out;
  // n counts frames across all segments, so the phase runs on through each level change; each
  // segment lasts round(seconds × rate) frames.
  long n = 0;
  for (const Segment& s : segments)
  {
    // dbfs is the sine's peak amplitude: -20 gives 0.1.
    const double amplitude = std::pow(10.0, s.dbfs / 20.0);
    const long frames = std::lround(s.seconds * rate);
    for (long i = 0; i < frames; ++i, ++n)
      out.push_back(amplitude * std::sin(2.0 * kPi * freq * static_cast<double>(n) / rate + phase));
  }
  return out;
}

// Feeds the same samples on every channel the meter measures, block by block; onBlock runs after each block.
template <typename OnBlock>
void Feed(AutoGainBase& meter, std::vector<double>& mono, int blockFrames, OnBlock onBlock)
{
  for (std::size_t start = 0; start < mono.size(); start += blockFrames)
  {
    // The last block takes whatever is left, so the buffer need not be a multiple of blockFrames.
    const int n = static_cast<int>(std::min<std::size_t>(blockFrames, mono.size() - start));
    // Every pointer aims at the same block start, so each measured channel, up to eight, gets
    // identical samples.
    std::array<double*, 8> ptrs;
    ptrs.fill(mono.data() + start);
    meter.Process(ptrs.data(), n);
    onBlock();
  }
}

void Feed(AutoGainBase& meter, std::vector<double>& mono, int blockFrames = 512)
{
  Feed(meter, mono, blockFrames, [] {});
}

void Start(AutoGainBase& meter, int channels, int rate)
{
  // Channel count first, then rate; switchTo in the allocation test keeps the same order.
  meter.SetNumChannels(channels);
  meter.SetSampleRate(rate);
}

// A hard start rings in any band-limited reconstruction; a raised-cosine onset keeps that
// overshoot out of a steady-state peak measurement.
void FadeIn(std::vector<double>& samples, int frames)
{
  for (int i = 0; i < frames; ++i)
    samples[i] *= 0.5 - 0.5 * std::cos(kPi * i / frames);
}

// One meter of each kind.
struct FourMeters
{
  AutoGainLUFSMomentary momentary;
  AutoGainLUFSShortTerm shortTerm;
  AutoGainLUFSIntegrated integrated;
  AutoGainLUFSTruePeak truePeak;

  // This order matches the mode table of the piecewise test, which indexes both by the same k.
  std::array<AutoGainBase*, 4> all() { return {&momentary, &shortTerm, &integrated, &truePeak}; }
};

double Db(double linear)
{
  return 20.0 * std::log10(linear);
}
} // namespace

// EBU Tech 3341 cases 1 to 5: integrated loudness of stereo 1 kHz sequences, ±0.1 LU.
struct IntegratedCase : NamedCase
{
  std::vector<Segment> segments;
  bool steady; // one level throughout: momentary and short-term read it too
};

class IntegratedConformance : public testing::TestWithParam<std::tuple<IntegratedCase, int>>
{
};

TEST_P(IntegratedConformance, ReadsMinus23Lufs)
{
  // Each case runs at 48 kHz and at 44.1 kHz.
  const auto& [c, rate] = GetParam();
  std::vector<double> signal = Tone(rate, c.segments);
  AutoGainLUFSIntegrated integrated;
  Start(integrated, 2, rate);
  Feed(integrated, signal);
  // In the gated cases the quiet stretches fall under the standard's -70 LUFS absolute or -10 LU
  // relative gate.
  const double expected = c.steady ? c.segments.front().dbfs : -23.0;
  EXPECT_NEAR(integrated.GetMaxInputLevel(), expected, 0.1);

  if (c.steady)
  {
    AutoGainLUFSMomentary momentary;
    AutoGainLUFSShortTerm shortTerm;
    Start(momentary, 2, rate);
    Start(shortTerm, 2, rate);
    Feed(momentary, signal);
    Feed(shortTerm, signal);
    EXPECT_NEAR(momentary.GetMaxInputLevel(), expected, 0.1);
    EXPECT_NEAR(shortTerm.GetMaxInputLevel(), expected, 0.1);
  }
}

INSTANTIATE_TEST_SUITE_P(
  Ebu3341, IntegratedConformance,
  testing::Combine(
    testing::Values(IntegratedCase{"case1", {{-23.0, 20.0}}, true}, IntegratedCase{"case2", {{-33.0, 20.0}}, true},
                    IntegratedCase{"case3", {{-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}}, false},
                    IntegratedCase{"case4", {{-72.0, 10.0}, {-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}, {-72.0, 10.0}}, false},
                    IntegratedCase{"case5", {{-26.0, 20.0}, {-20.0, 20.1}, {-26.0, 20.0}}, false}),
    testing::Values(48000, 44100)),
  [](const auto& info) {
    // Names such as case3_44100.
    return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
  });

// Cases 9 and 12: a level alternating with the window's period reads -23 at every moment once
// the window is full.
TEST(LoudnessConformance, AlternatingLevelsReadConstantOnceTheWindowIsFull)
{
  constexpr int rate = 48000;
  struct Row
  {
    AutoGainBase* meter;
    Segment loud, quiet;
    double windowSeconds;
  };
  AutoGainLUFSShortTerm shortTerm;
  AutoGainLUFSMomentary momentary;
  // Case 9 over one 3 s period: (1.34 × 10^-2 + 1.66 × 10^-3) / 3 ≈ 0.00502, about -23.0 LUFS;
  // case 12: (0.18 × 10^-2 + 0.22 × 10^-3) / 0.4 ≈ 0.00505, also about -23.0.
  const Row rows[] = {{&shortTerm, {-20.0, 1.34}, {-30.0, 1.66}, 3.0},  // case 9
                      {&momentary, {-20.0, 0.18}, {-30.0, 0.22}, 0.4}}; // case 12
  for (const Row& row : rows)
  {
    std::vector<Segment> segments;
    for (int i = 0; i < 5; ++i)
    {
      segments.push_back(row.loud);
      segments.push_back(row.quiet);
    }
    std::vector<double> signal = Tone(rate, segments);
    Start(*row.meter, 2, rate);
    long fed = 0;
    int checked = 0;
    // Blocks of 480 frames are 10 ms; once a full window has been fed, the reading is checked
    // after every block. An ASSERT failure leaves only the lambda, so feeding goes on.
    Feed(*row.meter, signal, 480, [&] {
      fed += 480;
      if (fed >= row.windowSeconds * rate)
      {
        ASSERT_NEAR(row.meter->GetMaxInputLevel(), -23.0, 0.1) << "after " << fed << " frames";
        ++checked;
      }
    });
    // More than ten checks show the window filled well before the signal ended.
    EXPECT_GT(checked, 10);
  }
}

// Cases 10, 11, 13 and 14: a burst as long as the window, at any offset from the start and at
// any level, reads its level at the moment it ends.
TEST(LoudnessConformance, WindowLongBurstsReadTheirLevelAtTheirEnd)
{
  constexpr int rate = 48000;
  struct Burst
  {
    double offsetSeconds;
    double dbfs;
  };
  std::vector<Burst> bursts;
  for (int k = 0; k < 6; ++k)
    bursts.push_back({0.0137 * k + 0.05, -23.0});
  for (double level = -38.0; level <= -19.0; level += 1.0)
    bursts.push_back({0.2, level});

  for (const Burst& b : bursts)
  {
    // Fresh meters for each burst, so no earlier burst is left in the window.
    AutoGainLUFSMomentary momentary;
    AutoGainLUFSShortTerm shortTerm;
    const std::pair<AutoGainBase*, double> meters[] = {{&momentary, 0.4}, {&shortTerm, 3.0}};
    for (auto [meter, window] : meters)
    {
      // Silence, then a burst exactly one window long, so the window at the end covers the burst
      // alone.
      std::vector<double> signal = Tone(rate, {{kSilence, b.offsetSeconds}, {b.dbfs, window}});
      Start(*meter, 2, rate);
      Feed(*meter, signal);
      EXPECT_NEAR(meter->GetMaxInputLevel(), b.dbfs, 0.1) << "window " << window << " offset " << b.offsetSeconds;
    }
  }
}

// Cases 15 to 19: stereo sines whose samples miss the peak; +0.2 / -0.4 dB.
TEST(LoudnessConformance, TruePeakOfSinesBetweenSamples)
{
  constexpr int rate = 48000;
  struct Case
  {
    const char* name;
    double freq, phaseDegrees, truePeakDb;
  };
  const double sqrt2Db = Db(std::sqrt(2.0)); // case 19: samples at 0 dBFS, peak +3 dBTP
  // At a quarter of the rate there are four samples per cycle: with phase 0 they land on 0, +peak,
  // 0 and -peak, while at 45° each one lands at ±0.707 of the peak, 3 dB under it.
  const Case cases[] = {{"case15", rate / 4.0, 0.0, -6.0},  {"case16", rate / 4.0, 45.0, -6.0},
                        {"case17", rate / 6.0, 60.0, -6.0}, {"case18", rate / 8.0, 67.5, -6.0},
                        {"case19", rate / 4.0, 45.0, sqrt2Db}};
  for (const Case& c : cases)
  {
    AutoGainLUFSTruePeak meter;
    Start(meter, 2, rate);
    std::vector<double> signal = Tone(rate, {{c.truePeakDb, 1.0}}, c.freq, c.phaseDegrees * kPi / 180.0);
    // 960 frames, 20 ms, of fade-in.
    FadeIn(signal, rate / 50);
    Feed(meter, signal);
    // The true-peak meter reads linear, so the value is turned into dB here.
    const double reading = Db(meter.GetMaxInputLevel());
    EXPECT_GE(reading, c.truePeakDb - 0.4) << c.name;
    EXPECT_LE(reading, c.truePeakDb + 0.2) << c.name;
  }
}

TEST(LoudnessMeter, WithoutMeasurementLoudnessReadsMinus100AndTruePeakSilence)
{
  struct Setup
  {
    const char* name;
    int channels, rate; // rate 0: never set up
  };
  // Three ways to get no measurement: Start never called, zero channels, and a rate of 5 Hz.
  const Setup setups[] = {{"never reset", 0, 0}, {"no channel", 0, 48000}, {"rate refused", 2, 5}};
  for (const Setup& s : setups)
  {
    FourMeters meters;
    const auto all = meters.all();
    std::vector<double> signal = Tone(48000, {{-10.0, 0.5}});
    for (AutoGainBase* m : all)
    {
      if (s.rate != 0)
        Start(*m, s.channels, s.rate);
      Feed(*m, signal);
    }
    // Without a measurement the loudness meters report -100 and the true-peak meter 0.0, not minus
    // infinity.
    EXPECT_EQ(meters.momentary.GetMaxInputLevel(), -100.0) << s.name;
    EXPECT_EQ(meters.shortTerm.GetMaxInputLevel(), -100.0) << s.name;
    EXPECT_EQ(meters.integrated.GetMaxInputLevel(), -100.0) << s.name;
    EXPECT_EQ(meters.truePeak.GetMaxInputLevel(), 0.0) << s.name;
  }
}

TEST(LoudnessMeter, MonoCountsItsChannelOnceAsCentre)
{
  AutoGainLUFSMomentary mono;
  Start(mono, 1, 48000);
  std::vector<double> signal = Tone(48000, {{-23.0, 1.0}});
  Feed(mono, signal);
  // One channel of the stereo -23 LUFS tone: 3 dB lower, not the +3 dB of a dual-mono weighting.
  EXPECT_NEAR(mono.GetMaxInputLevel(), -23.0 - 10.0 * std::log10(2.0), 0.1);
}

TEST(LoudnessMeter, TruePeakIsTheLargerChannel)
{
  AutoGainLUFSTruePeak meter;
  Start(meter, 2, 48000);
  // Db(0.5) ≈ -6.02 dB; a 1 kHz sine at 48 kHz has 48 samples per cycle, so frame 12 lands on the
  // crest and the larger channel's 0.5 is expected within 1 %.
  std::vector<double> left = Tone(48000, {{Db(0.5), 0.5}});
  std::vector<double> right = Tone(48000, {{Db(0.25), 0.5}});
  double* ptrs[] = {left.data(), right.data()};
  // Unlike Feed, each channel gets its own buffer, and the whole half second goes in one call.
  meter.Process(ptrs, static_cast<int>(left.size()));
  EXPECT_NEAR(meter.GetMaxInputLevel(), 0.5, 0.005);
}

TEST(LoudnessMeter, ResetRestartsIntegratedAndTruePeak)
{
  constexpr int rate = 48000;
  AutoGainLUFSIntegrated integrated;
  AutoGainLUFSTruePeak truePeak;
  Start(integrated, 2, rate);
  Start(truePeak, 2, rate);
  std::vector<double> loud = Tone(rate, {{-10.0, 2.0}});
  Feed(integrated, loud);
  Feed(truePeak, loud);
  ASSERT_NEAR(integrated.GetMaxInputLevel(), -10.0, 0.1);

  integrated.Reset();
  truePeak.Reset();
  // After Reset the integrated meter reads minus infinity, not the -100 of a meter that never
  // measured, and true peak reads 0.0.
  EXPECT_EQ(integrated.GetMaxInputLevel(), kSilence);
  EXPECT_EQ(truePeak.GetMaxInputLevel(), 0.0);

  // The gate opens with the first full 400 ms block.
  std::vector<double> quiet = Tone(rate, {{-30.0, 0.3}});
  // 0.3 s is 14400 frames, short of the 19200 of a 400 ms block, so there is no reading yet; the
  // second 0.3 s brings 28800 frames.
  Feed(integrated, quiet);
  EXPECT_EQ(integrated.GetMaxInputLevel(), kSilence);
  Feed(integrated, quiet);
  EXPECT_NEAR(integrated.GetMaxInputLevel(), -30.0, 0.1);

  Feed(truePeak, quiet);
  // Only the quiet tone since Reset counts, so the peak reads -30 dB and not the earlier -10.
  EXPECT_NEAR(Db(truePeak.GetMaxInputLevel()), -30.0, 0.2);
}

TEST(LoudnessMeter, EmptyBlockChangesNothing)
{
  FourMeters meters;
  const auto all = meters.all();
  std::vector<double> signal = Tone(48000, {{-20.0, 1.0}});
  for (AutoGainBase* m : all)
  {
    Start(*m, 2, 48000);
    Feed(*m, signal);
    const double before = m->GetMaxInputLevel();
    // A null channel array with zero frames is accepted and changes no reading.
    m->Process(nullptr, 0);
    EXPECT_EQ(m->GetMaxInputLevel(), before);
  }
}

// Frames reach the library in pieces; the readings must equal those of one frame per call.
TEST(LoudnessMeter, PiecewiseFeedingMatchesOneFramePerCall)
{
  constexpr int rate = 44100;
  // Left changes level twice at 997 Hz, right is a steady 3001 Hz tone with its own phase; both
  // last 3.1 s, 136710 frames at 44.1 kHz, so stepping by left.size() covers right too.
  std::vector<double> left = Tone(rate, {{-18.0, 1.3}, {-6.0, 0.7}, {-40.0, 1.1}}, 997.0);
  std::vector<double> right = Tone(rate, {{-24.0, 3.1}}, 3001.0, 0.3);

  FourMeters meters;
  const auto all = meters.all();
  // Each reference state uses the mode of the meter with the same index in all().
  const int modes[] = {EBUR128_MODE_M | EBUR128_MODE_HISTOGRAM, EBUR128_MODE_S,
                       EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM, EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM};
  // Block sizes cycle through 1, 37, 512 and 3001 frames more than kPendingSeconds of audio.
  const int blockSizes[] = {1, 37, 512, rate * LoudnessMeasurement::kPendingSeconds + 3001};
  for (int k = 0; k < 4; ++k)
  {
    ebur128_state* reference = ebur128_init(2, rate, modes[k]);
    ebur128_set_channel(reference, 0, EBUR128_LEFT);
    ebur128_set_channel(reference, 1, EBUR128_RIGHT);
    Start(*all[k], 2, rate);
    std::size_t start = 0;
    for (int b = 0; start < left.size(); ++b)
    {
      const int n = static_cast<int>(std::min<std::size_t>(blockSizes[b % 4], left.size() - start));
      double* ptrs[] = {left.data() + start, right.data() + start};
      all[k]->Process(ptrs, n);
      for (int i = 0; i < n; ++i)
      {
        const double frame[] = {ptrs[0][i], ptrs[1][i]};
        // The reference gets the very same frames one at a time.
        ebur128_add_frames_double(reference, frame, 1);
      }
      start += n;
    }
    double expected = 0.0;
    switch (k)
    {
      case 0: ebur128_loudness_momentary(reference, &expected); break;
      case 1: ebur128_loudness_shortterm(reference, &expected); break;
      case 2: ebur128_loudness_global(reference, &expected); break;
      default:
      {
        double l = 0.0, r = 0.0;
        ebur128_true_peak(reference, 0, &l);
        ebur128_true_peak(reference, 1, &r);
        // True peak is the larger of the two channels' values.
        expected = std::max(l, r);
      }
    }
    // Exact equality: the way frames are split into calls must not change a single bit of a
    // reading.
    EXPECT_EQ(all[k]->GetMaxInputLevel(), expected) << "meter " << k;
    ebur128_destroy(&reference);
  }
}

TEST(LoudnessMeter, NonFiniteSamplesDoNotStickInTheMeasurement)
{
  constexpr int rate = 48000;
  AutoGainLUFSMomentary poisoned, clean;
  Start(poisoned, 2, rate);
  Start(clean, 2, rate);
  std::vector<double> bad = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
  std::vector<double> zeros(bad.size(), 0.0);
  // NaN, +inf and -inf against three zeros in a twin meter; after a second of tone both must give
  // the same finite reading, so the non-finite frames leave no more trace than zeros.
  Feed(poisoned, bad);
  Feed(clean, zeros);
  std::vector<double> tone = Tone(rate, {{-20.0, 1.0}});
  Feed(poisoned, tone);
  Feed(clean, tone);
  EXPECT_TRUE(std::isfinite(poisoned.GetMaxInputLevel()));
  EXPECT_EQ(poisoned.GetMaxInputLevel(), clean.GetMaxInputLevel());
}

// A finite sample far beyond full scale reads as enormous, never as silence, and leaves the
// momentary and short-term readings of what follows as they would be once their windows have
// passed it; the integrated reading keeps it, as loud as its measurement can tell.
TEST(LoudnessMeter, AFiniteSampleFarBeyondFullScaleNeverReadsAsSilence)
{
  constexpr int rate = 48000;
  AutoGainLUFSMomentary momentary, cleanMomentary;
  AutoGainLUFSShortTerm shortTerm, cleanShortTerm;
  AutoGainLUFSIntegrated integrated;
  const std::initializer_list<AutoGainBase*> all = {&momentary, &cleanMomentary, &shortTerm, &cleanShortTerm};
  for (AutoGainBase* meter : all)
    Start(*meter, 2, rate);
  Start(integrated, 2, rate);
  std::vector<double> clean = Tone(rate, {{-20.0, 0.5}});
  std::vector<double> spiked = clean;
  // 1e300 is a finite double, but its square is beyond the range of double.
  spiked[100] = 1e300;
  for (AutoGainBase* meter : std::initializer_list<AutoGainBase*>{&momentary, &shortTerm})
  {
    Feed(*meter, spiked);
    EXPECT_TRUE(std::isfinite(meter->GetMaxInputLevel()));
    // Above +1000 LUFS: far from silence, yet finite.
    EXPECT_GT(meter->GetMaxInputLevel(), 1000.0);
  }
  Feed(integrated, spiked);
  Feed(cleanMomentary, clean);
  Feed(cleanShortTerm, clean);

  // 4 s of tone is longer than the 3 s short-term window, so both windowed meters must have let go
  // of the spike and match their clean twins within 0.01 LU.
  std::vector<double> tone = Tone(rate, {{-20.0, 4.0}});
  for (AutoGainBase* meter : all)
    Feed(*meter, tone);
  Feed(integrated, tone);
  EXPECT_NEAR(momentary.GetMaxInputLevel(), cleanMomentary.GetMaxInputLevel(), 0.01);
  EXPECT_NEAR(shortTerm.GetMaxInputLevel(), cleanShortTerm.GetMaxInputLevel(), 0.01);
  EXPECT_TRUE(std::isfinite(integrated.GetMaxInputLevel()));
  // The integrated reading still holds the spike, more than 10 LU above the clean tone's
  // short-term reading.
  EXPECT_GT(integrated.GetMaxInputLevel(), cleanShortTerm.GetMaxInputLevel() + 10.0);
}

// Everything the audio thread does to a meter, set-up done: feeding (also more than the waiting
// buffer holds), a restart, a switch to one channel and back, two restarts in a row.
TEST(LoudnessMeter, AudioThreadWorkAllocatesNothing)
{
  constexpr int rate = 48000;
  // Sets channels and then rate, as Start does, for the rows that change the channel count.
  const auto switchTo = [](int channels) {
    return [channels](AutoGainBase& m) {
      m.SetNumChannels(channels);
      m.SetSampleRate(rate);
    };
  };
  struct Row
  {
    const char* name;
    std::function<void(AutoGainBase&)> before, action;
  };
  // before runs ahead of the counter, so "two restarts" counts only the second Reset and "one
  // channel to two" only the switch back to two channels.
  const Row rows[] = {
    {"feeding", [](AutoGainBase&) {}, [](AutoGainBase&) {}},
    {"restart", [](AutoGainBase&) {}, [](AutoGainBase& m) { m.Reset(); }},
    {"two restarts", [](AutoGainBase& m) { m.Reset(); }, [](AutoGainBase& m) { m.Reset(); }},
    {"two channels to one", [](AutoGainBase&) {}, switchTo(1)},
    {"one channel to two", switchTo(1), switchTo(2)},
  };
  std::vector<double> signal = Tone(rate, {{-20.0, 1.5}});
  for (const Row& row : rows)
  {
    FourMeters meters;
    for (AutoGainBase* m : meters.all())
    {
      Start(*m, 2, rate);
      // Set-up and a first 1.5 s in 512-frame blocks come before counting.
      Feed(*m, signal, 512);
    }
    long heapCalls = 0;
    for (AutoGainBase* m : meters.all())
    {
      row.before(*m);
      // Constructed after before() has run and read after the feed.
      AllocationCounter allocations;
      row.action(*m);
      // All 72000 frames in a single call.
      Feed(*m, signal, static_cast<int>(signal.size()));
      heapCalls += allocations.count();
    }
    EXPECT_EQ(heapCalls, 0) << row.name;
  }
}

namespace
{
// A measurement whose lock a test can hold from another thread.
class LockableMeasurement final : public LoudnessMeasurement
{
public:
  // Integrated mode with a histogram, the same flags as the integrated reference in the piecewise
  // test.
  LockableMeasurement() : LoudnessMeasurement(EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM) {}

  // Holds the lock on another thread until the returned release is called.
  std::function<void()> HoldLock()
  {
    // Shared pointers keep both promises and the thread alive inside the returned closure after
    // this function returns.
    auto held = std::make_shared<std::promise<void>>();
    auto release = std::make_shared<std::promise<void>>();
    auto thread = std::make_shared<std::thread>([this, held, release] {
      // The second thread takes the measurement's mutex, reports that it holds it and keeps it
      // until release is set.
      std::lock_guard<std::mutex> lock(mMutex);
      held->set_value();
      release->get_future().wait();
    });
    // Waiting here makes sure the lock is held before the caller feeds or resets.
    held->get_future().wait();
    // The returned function must be called once, before the measurement is destroyed: a second
    // set_value throws, and the thread uses this.
    return [thread, release] {
      release->set_value();
      thread->join();
    };
  }
};

// An integrated meter whose lock a test can hold.
class LockableIntegrated final : public AutoGainLUFS
{
public:
  // The base is given mLockable, so feeding and reading both go through this measurement.
  LockableIntegrated() : AutoGainLUFS(mLockable) {}
  ~LockableIntegrated() = default;

  double GetMaxInputLevel() override
  {
    // Reads the library's global loudness, so the value can be compared exactly with
    // AutoGainLUFSIntegrated.
    return ReadState(-100.0, [](ebur128_state& s) {
      double v = -100.0;
      ebur128_loudness_global(&s, &v);
      return v;
    });
  }

  std::function<void()> HoldLock() { return mLockable.HoldLock(); }

protected:
  // Blocks go straight to the measurement's Feed, where frames wait while the lock is busy.
  void ComputeInputLevel(double** channels, int nFrames) override { mLockable.Feed(channels, nFrames); }

private:
  LockableMeasurement mLockable;
};
} // namespace

// A block fed while the lock is busy waits for the next block, up to a second of audio.
TEST(LoudnessMeterLock, FramesFedWhileTheLockIsBusyArriveWithTheNextBlock)
{
  constexpr int rate = 48000;
  struct Row
  {
    int heldFrames, keptFrames;
  };
  // 4800 frames (0.1 s) and exactly one second wait in full; of 52800 frames only the first 48000
  // are kept.
  const Row rows[] = {{4800, 4800}, {rate, rate}, {rate + 4800, rate}};
  for (const Row& row : rows)
  {
    LockableIntegrated meter;
    AutoGainLUFSIntegrated reference;
    Start(meter, 2, rate);
    Start(reference, 2, rate);
    std::vector<double> signal = Tone(rate, {{-20.0, 2.0}});
    std::vector<double> held(signal.begin(), signal.begin() + row.heldFrames);
    std::vector<double> kept(signal.begin(), signal.begin() + row.keptFrames);

    // While the lock is held the whole block goes in one call, which must return without the lock,
    // or release() would never run.
    auto release = meter.HoldLock();
    Feed(meter, held, row.heldFrames);
    // The next Feed brings the waiting frames in ahead of the new ones, so the reference gets kept
    // and then signal.
    release();
    Feed(meter, signal);

    Feed(reference, kept);
    Feed(reference, signal);
    EXPECT_EQ(meter.GetMaxInputLevel(), reference.GetMaxInputLevel()) << row.heldFrames << " frames held";
  }
}

TEST(LoudnessMeterLock, ResetWhileTheLockIsBusyShowsAtTheNextReading)
{
  constexpr int rate = 48000;
  LockableIntegrated meter;
  Start(meter, 2, rate);
  std::vector<double> signal = Tone(rate, {{-20.0, 1.0}});
  Feed(meter, signal);
  ASSERT_NEAR(meter.GetMaxInputLevel(), -20.0, 0.1);

  auto release = meter.HoldLock();
  // Reset runs on this thread while the other holds the lock, so it must return without it; its
  // effect shows at the next reading as minus infinity.
  meter.Reset();
  release();
  EXPECT_EQ(meter.GetMaxInputLevel(), kSilence);
  Feed(meter, signal);
  EXPECT_NEAR(meter.GetMaxInputLevel(), -20.0, 0.1);
}

// Frames still waiting for the lock when a reset comes were fed before it: they must not count
// in the fresh measurement.
TEST(LoudnessMeterLock, FramesWaitingAtAResetStayOutOfTheFreshMeasurement)
{
  constexpr int rate = 48000;
  LockableIntegrated meter;
  AutoGainLUFSIntegrated reference;
  Start(meter, 2, rate);
  Start(reference, 2, rate);
  std::vector<double> loud = Tone(rate, {{-10.0, 0.1}});
  std::vector<double> quiet = Tone(rate, {{-30.0, 1.0}});

  auto release = meter.HoldLock();
  Feed(meter, loud, static_cast<int>(loud.size()));
  release();
  // The reset comes after release but before any new block, while the loud 0.1 s still waits; the
  // meter must match a reference that heard only the quiet second.
  meter.Reset();
  Feed(meter, quiet);

  Feed(reference, quiet);
  EXPECT_EQ(meter.GetMaxInputLevel(), reference.GetMaxInputLevel());
}

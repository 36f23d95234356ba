/*
 * Tests SpectrumFeed, which gathers frames into a ring of N frames and turns it into M magnitudes
 * in dB, read through GetSpectrumMagnitudes and GetSideMagnitudes. The tests pin down when a
 * transform runs, where a sine peaks, the floor of a tiny offset, how mono, stereo and no-channel
 * feeds compare, what Reset keeps, that feeding allocates nothing, that results match a plain
 * complex transform, and that reading late gives the same result as reading after every block.
 */
#include "support/AllocationCounter.h"
#include "dsp/SpectrumFeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace kl::test;

// Sizes come from the feed itself, so the tests follow it; the message at 212 shows N is 16384
// frames.
constexpr int N = SpectrumFeed::kFFTSize;
constexpr int M = SpectrumFeed::kNumMagnitudes;
// An empty bin reads minus infinity, both before any transform and when the ring holds only zeros.
const double kMinusInf = -std::numeric_limits<double>::infinity();

// Feeds the same samples on nChans channels.
void Feed(SpectrumFeed& feed, std::vector<double>& samples, int nChans = 2)
{
  // Both pointers name one buffer, so a stereo feed gets two identical channels and only the first
  // nChans entries are used.
  double* ptrs[] = {samples.data(), samples.data()};
  feed.Feed(ptrs, nChans, static_cast<int>(samples.size()));
}

std::vector<double> Sine(double freq, double rate, int frames)
{
  std::vector<double> out(frames);
  for (int i = 0; i < frames; ++i)
    out[i] = std::sin(2.0 * 3.141592653589793 * freq * i / rate);
  return out;
}

std::vector<double> Read(SpectrumFeed& feed)
{
  const double* m = feed.GetSpectrumMagnitudes();
  // Copies the magnitudes, so a reading can still be compared after later feeds.
  return std::vector<double>(m, m + M);
}

bool AllMinusInf(const std::vector<double>& v)
{
  return std::all_of(v.begin(), v.end(), [](double x) { return x == kMinusInf; });
}
} // namespace

class SpectrumFeedTest : public testing::Test
{
protected:
  std::unique_ptr<SpectrumFeed> feed = std::make_unique<SpectrumFeed>();
};

TEST_F(SpectrumFeedTest, EveryMagnitudeIsMinusInfinityBeforeTheFirstTransform)
{
  EXPECT_TRUE(AllMinusInf(Read(*feed)));
  std::vector<double> side(feed->GetSideMagnitudes(), feed->GetSideMagnitudes() + M);
  // The side magnitudes start empty as well.
  EXPECT_TRUE(AllMinusInf(side));
}

TEST_F(SpectrumFeedTest, TransformRunsWhenAFrameArrivesWithTheRingFull)
{
  std::vector<double> ones(N, 1.0);
  Feed(*feed, ones);
  EXPECT_TRUE(AllMinusInf(Read(*feed))) << "16384 frames only fill the ring";

  // Frame N+1 finds the ring full, runs the transform and is written to slot 0.
  std::vector<double> one(1, 0.0);
  Feed(*feed, one);
  const std::vector<double> first = Read(*feed);
  EXPECT_TRUE(std::isfinite(first[0])) << "the 16385th frame runs the transform";

  // That frame went to slot 0: the next transform comes 16384 frames after it, not before.
  std::vector<double> zeros(N - 1, 0.0);
  Feed(*feed, zeros);
  EXPECT_EQ(Read(*feed), first);
  // This zero is N frames after the last transform; slot 0 already holds a zero and slots 1 to N-1
  // were overwritten with zeros, so this transform sees only silence.
  Feed(*feed, one);
  EXPECT_TRUE(AllMinusInf(Read(*feed))) << "a ring of zeros has no magnitude";
}

TEST_F(SpectrumFeedTest, OneKilohertzAt192kPeaksInBin85)
{
  std::vector<double> sine = Sine(1000.0, 192000.0, N + 1);
  Feed(*feed, sine);
  const std::vector<double> m = Read(*feed);
  // Bin width is 192000 / 16384 = 11.71875 Hz, and 1000 / 11.71875 ≈ 85.33, so the largest bin is
  // 85.
  EXPECT_EQ(std::max_element(m.begin(), m.end()) - m.begin(), 85);
  EXPECT_NEAR(m[85], 0.0, 1.0) << "a full-scale sine reads about 0 dB";
}

TEST_F(SpectrumFeedTest, DenormalOffsetAloneGivesTheFloor)
{
  std::vector<double> offset(N + 1, 1e-10);
  Feed(*feed, offset);
  const std::vector<double> m = Read(*feed);
  // A constant input puts its energy in bin 0 and the window spreads it into bin 1; every higher
  // bin must stay below bin 1.
  EXPECT_NEAR(m[0], -193.3, 0.2);
  EXPECT_NEAR(m[1], -196.7, 0.2);
  EXPECT_LT(*std::max_element(m.begin() + 2, m.end()), m[1]);
}

TEST_F(SpectrumFeedTest, MonoEqualsTheSameSignalOnBothChannels)
{
  SpectrumFeed stereo;
  std::vector<double> sine = Sine(3100.0, 96000.0, N + 1);
  Feed(*feed, sine, 1);
  Feed(stereo, sine, 2);
  // Identical channels average to the one-channel signal, so the two feeds must agree bit for bit.
  EXPECT_EQ(Read(*feed), Read(stereo));
}

TEST_F(SpectrumFeedTest, NoChannelFeedsSilence)
{
  std::vector<double> sine = Sine(1000.0, 48000.0, N + 1);
  // With no channel the transform gets no signal, so every bin stays at minus infinity.
  Feed(*feed, sine, 0);
  EXPECT_TRUE(AllMinusInf(Read(*feed)));
}

TEST_F(SpectrumFeedTest, ResetClearsTheRingButKeepsPositionAndMagnitudes)
{
  std::vector<double> sine = Sine(1000.0, 48000.0, N + 1);
  Feed(*feed, sine);
  const std::vector<double> before = Read(*feed);
  // After N+1 frames the next write goes to slot 1; N-1 more frames fill slots 1 to N-1, so the
  // very next frame runs a transform.
  std::vector<double> rest = Sine(1000.0, 48000.0, N - 1);
  Feed(*feed, rest);

  feed->Reset();
  EXPECT_EQ(Read(*feed), before);
  std::vector<double> one(1, 0.0);
  Feed(*feed, one);
  // The single zero lands in slot 0, so after Reset the ring holds nothing but zeros.
  EXPECT_TRUE(AllMinusInf(Read(*feed))) << "the transform ran at the kept position on a cleared ring";
}

TEST_F(SpectrumFeedTest, FeedingAndTransformsAllocateNothing)
{
  std::vector<double> sine = Sine(1000.0, 48000.0, 3 * N);
  AllocationCounter allocations;
  // Only this Feed of three rings' worth of frames is counted; no read happens inside it.
  Feed(*feed, sine);
  EXPECT_EQ(allocations.count(), 0);
}

namespace
{
// The plain path: a complex transform of the windowed mono ring and a scalar logarithm per bin.
std::vector<double> PlainSpectrum(const std::vector<double>& left, const std::vector<double>& right)
{
  std::vector<kiss_fft_cpx> in(N), out(N);
  for (int i = 0; i < N; ++i)
  {
    // t goes from 0 at the first sample to 2π at the last, so the window is symmetric over the N
    // samples.
    const double t = i * 6.283185307179586 / (N - 1);
    // The coefficients pass through float first, so this window has exactly the values of one
    // built from float constants.
    const double window = static_cast<double>(0.35875f) - static_cast<double>(0.48829f) * std::cos(t) +
                          static_cast<double>(0.14128f) * std::cos(2.0 * t) -
                          static_cast<double>(0.01168f) * std::cos(3.0 * t);
    // The two channels are averaged into one real sample with a zero imaginary part.
    in[i] = kiss_fft_cpx((left[i] + right[i]) / 2.0 * window, 0.0);
  }
  kiss_fft_cfg cfg = kiss_fft_alloc(N, 0);
  kiss_fft(cfg, in.data(), out.data());
  kiss_fft_free(cfg);
  std::vector<double> db(M);
  for (int b = 0; b < M; ++b)
    db[b] = 8.685889638065037 * std::log(std::abs(out[b]) * 6.0 * 6.103515625e-05);
  return db;
}
} // namespace

TEST_F(SpectrumFeedTest, RealTransformMatchesTheComplexOneOnRealisticSignals)
{
  struct Case
  {
    const char* name;
    std::function<double(int, std::mt19937&)> left, right;
  };
  std::normal_distribution<double> gauss(0.0, 0.1);
  const auto sine = [](double hz, double amp) {
    return [=](int i, std::mt19937&) { return amp * std::sin(2.0 * 3.141592653589793 * hz * i / 48000.0); };
  };
  const std::vector<Case> cases = {
    {"noise", [&](int, std::mt19937& g) { return gauss(g); }, [&](int, std::mt19937& g) { return gauss(g); }},
    {"sine 997 Hz", sine(997.0, 0.5), sine(997.0, 0.5)},
    {"sines apart", sine(60.0, 0.9), sine(12000.0, 0.01)},
    {"noise plus sine",
     [&](int i, std::mt19937& g) { return 1e-3 * gauss(g) + sine(440.0, 0.3)(i, g); },
     [&](int i, std::mt19937& g) { return -1e-3 * gauss(g) + sine(440.0, 0.3)(i, g); }},
    {"offset and Nyquist", [](int i, std::mt19937&) { return 0.25 + (i % 2 ? 0.1 : -0.1); },
     [](int, std::mt19937&) { return 0.0; }},
  };
  for (const Case& c : cases)
  {
    // Each case gets a freshly seeded generator, and left and right draw from it in turn, so the
    // two noise channels differ but every run repeats.
    std::mt19937 gen(7);
    std::vector<double> left(N + 1), right(N + 1);
    for (int i = 0; i <= N; ++i)
    {
      left[i] = c.left(i, gen);
      right[i] = c.right(i, gen);
    }
    SpectrumFeed fast;
    double* ptrs[] = {left.data(), right.data()};
    fast.Feed(ptrs, 2, N + 1);
    const std::vector<double> got = Read(fast);
    const std::vector<double> want = PlainSpectrum(left, right);
    // Bins more than 120 dB under the strongest hold only the rounding of the transform, which
    // no two transforms share.
    const double floor = *std::max_element(want.begin(), want.end()) - 120.0;
    int checked = 0;
    for (int b = 0; b < M; ++b)
    {
      // Bins below the floor are skipped instead of compared.
      if (want[b] < floor)
        continue;
      ASSERT_NEAR(got[b], want[b], 1e-9) << c.name << " bin " << b;
      ++checked;
    }
    // Checks that the floor did not skip every bin of a case.
    EXPECT_GT(checked, 0) << c.name;
  }
}

// A feed that nobody reads leaves its rings untransformed until a read comes; what any read
// returns must equal a feed read after every block, whose transforms all run as rings fill.
TEST_F(SpectrumFeedTest, ReadingLateGivesWhatReadingAlongGives)
{
  struct Step
  {
    int frames;
    bool read;
    bool resetBefore = false;
  };
  struct Case
  {
    const char* name;
    int nChans;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
    {"one read after many rings", 2, {{5 * N + 123, false}, {1, true}}},
    {"read, then rings unread, then read", 2, {{N + 1, true}, {3 * N, false}, {700, true}, {N, true}}},
    {"reads sparser than rings", 1, {{N / 2, true}, {2 * N + 9, true}, {N + N / 3, true}, {4 * N, true}}},
    {"several rings in one block, read each time", 2, {{3 * N + 5, true}, {2 * N, true}, {N, true}}},
    {"reset with a ring waiting untransformed", 2, {{N + 100, false}, {N / 4, true, true}, {N, true}, {N, true}}},
    {"reset after a read, then a late read", 1, {{N + 1, true}, {N / 3, false}, {N, false, true}, {2 * N, true}}},
    {"no channel", 0, {{2 * N + 1, false}, {1, true}}},
  };
  std::mt19937 gen(11);
  std::normal_distribution<double> gauss(0.0, 0.2);
  for (const Case& c : cases)
  {
    SpectrumFeed late;
    SpectrumFeed along;
    // t runs on across the steps of a case, so the signal has no break where one step ends and the
    // next begins.
    int t = 0;
    for (const Step& step : c.steps)
    {
      std::vector<double> left(static_cast<size_t>(step.frames)), right(left.size());
      for (int i = 0; i < step.frames; ++i, ++t)
      {
        left[i] = std::sin(0.0123 * t) * 0.5 + gauss(gen);
        right[i] = 0.3 * std::sin(0.311 * t) + 1e-10;
      }
      if (step.resetBefore)
      {
        // Both feeds are reset before the step's frames, so a ring the late feed has not yet
        // transformed is cleared at the same point in the signal.
        late.Reset();
        along.Reset();
      }
      double* whole[] = {left.data(), right.data()};
      late.Feed(whole, c.nChans, step.frames);
      // Blocks short enough that a read comes between any two full rings.
      for (int done = 0; done < step.frames; done += 4096)
      {
        double* block[] = {left.data() + done, right.data() + done};
        // Blocks of 4096 frames are a quarter of a 16384-frame ring, so the along feed completes
        // at most one ring between reads.
        along.Feed(block, c.nChans, std::min(4096, step.frames - done));
        Read(along);
      }
      if (step.read)
      {
        ASSERT_EQ(Read(late), Read(along)) << c.name << " at frame " << t;
      }
    }
  }
}

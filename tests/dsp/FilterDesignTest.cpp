/*
 * Tests the Dsp filter library on its own. Butterworth and RBJ designs are checked against
 * closed-form magnitudes and exact gains at their corner, centre, DC and Nyquist. Other tests
 * cover coefficient stability at steep slopes and near Nyquist, parameter layouts, defaults and
 * lookup, per-channel state, and the smoothed designs that glide from one parameter set to the
 * next. Helpers build a filter from a list of values, take impulse responses and measure the level
 * of a steady sine. The last test requires a block of gliding to match the same filter run one
 * frame at a time, bit for bit or within 1e-12.
 */
#include "dsp/filters/Dsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr double kRate = 48000.0;

// Level in dB of a complex response value.
double dB(std::complex<double> h)
{
  return 20.0 * std::log10(std::abs(h));
}

// Fills Params slots 0, 1, 2, ... in the order given, so each list must follow the design's
// layout, with the rate first.
template <class F>
std::unique_ptr<Dsp::Filter> make(std::initializer_list<double> values)
{
  auto filter = std::make_unique<F>();
  Dsp::Params p;
  int i = 0;
  for (double v : values)
    p[i++] = v;
  filter->setParams(p);
  return filter;
}

template <class D>
using Plain = Dsp::FilterDesign<D, 1, Dsp::DirectFormII>;
template <class D>
using Smoothed = Dsp::SmoothedFilterDesign<D, 1, Dsp::DirectFormII>;

// Filters a unit impulse in place on one channel and returns the first length samples of the
// response. The filter keeps its state afterwards.
std::vector<double> impulseResponse(Dsp::Filter& filter, int length)
{
  std::vector<double> x(static_cast<std::size_t>(length), 0.0);
  x[0] = 1.0;
  double* channels[] = {x.data()};
  filter.process(length, channels);
  return x;
}

// Level of a steady sine after the filter, from the last whole periods of a long run.
double measuredGain(Dsp::Filter& filter, double frequency)
{
  // Runs a whole number of periods under 40000 frames and takes the RMS of the last ten; sqrt(2 *
  // mean square) turns that into peak amplitude. At 2000 Hz the period is 24 frames, the total
  // 39984 and the measured span 240.
  const int period = static_cast<int>(kRate / frequency);
  const int total = 40000 / period * period;
  std::vector<double> x(static_cast<std::size_t>(total));
  for (int i = 0; i < total; ++i)
    x[static_cast<std::size_t>(i)] = std::sin(2.0 * std::numbers::pi * frequency * i / kRate);
  double* channels[] = {x.data()};
  filter.process(total, channels);
  double sumSquares = 0.0;
  const int measured = 10 * period;
  for (int i = total - measured; i < total; ++i)
    sumSquares += x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
  return std::sqrt(2.0 * sumSquares / measured);
}

// |H|^2 of a bilinear Butterworth low-pass (or high-pass) of this order.
double butterworthNorm(double f, double cutoff, int order, bool highPass)
{
  // The ratio prewarps both frequencies, and a high-pass flips the exponent's sign. At the cutoff
  // the ratio is 1, so |H|^2 = 0.5, the -3.0103 dB checked below.
  const double ratio = std::tan(std::numbers::pi * f / kRate) / std::tan(std::numbers::pi * cutoff / kRate);
  return 1.0 / (1.0 + std::pow(ratio, 2.0 * order * (highPass ? -1.0 : 1.0)));
}

struct ButterworthCase
{
  int order;
  bool highPass;
};

void PrintTo(const ButterworthCase& c, std::ostream* os)
{
  *os << (c.highPass ? "high-pass" : "low-pass") << " order " << c.order;
}

class ButterworthPassTest : public testing::TestWithParam<ButterworthCase>
{
protected:
  // Built with room for eight sections and then given the tested order as parameter 1, so one type
  // serves orders 1 to 8.
  static std::unique_ptr<Dsp::Filter> build(const ButterworthCase& c, double cutoff)
  {
    using namespace Dsp::Butterworth::Design;
    std::unique_ptr<Dsp::Filter> f;
    if (c.highPass)
      f = std::make_unique<Plain<HighPass<8>>>();
    else
      f = std::make_unique<Plain<LowPass<8>>>();
    f->setParams(Dsp::Params{{kRate, static_cast<double>(c.order), cutoff}});
    return f;
  }
};

TEST_P(ButterworthPassTest, MatchesClosedFormMagnitudeAndPolarity)
{
  const auto c = GetParam();
  const double cutoff = 1000.0;
  const auto filter = build(c, cutoff);
  for (double f : {20.0, 250.0, 700.0, 1000.0, 1400.0, 4000.0, 15000.0})
    EXPECT_NEAR(std::norm(filter->response(f / kRate)) / butterworthNorm(f, cutoff, c.order, c.highPass), 1.0, 1e-9)
      << "f=" << f;
  // Half power at the cutoff for every order and both directions.
  EXPECT_NEAR(dB(filter->response(cutoff / kRate)), -3.0103, 1e-4);
  // The pass-band end is DC for a low-pass and Nyquist for a high-pass, and its response must be
  // exactly +1: full gain and no sign flip.
  const std::complex<double> passband = filter->response(c.highPass ? 0.5 : 0.0);
  EXPECT_NEAR(passband.real(), 1.0, 1e-12);
  EXPECT_NEAR(passband.imag(), 0.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Orders, ButterworthPassTest,
                         testing::Values(ButterworthCase{1, false}, ButterworthCase{2, false},
                                         ButterworthCase{3, false}, ButterworthCase{4, false},
                                         ButterworthCase{8, false}, ButterworthCase{1, true},
                                         ButterworthCase{2, true}, ButterworthCase{3, true},
                                         ButterworthCase{4, true}, ButterworthCase{8, true}),
                         [](const testing::TestParamInfo<ButterworthCase>& info) {
                           return std::string(info.param.highPass ? "HighPass" : "LowPass") +
                                  std::to_string(info.param.order);
                         });

// A LowPass<1> object starts with order parameter 2 and responds as order 2 until idOrder is set
// to 1.
TEST(ButterworthDesign, FirstOrderObjectHoldsTheDefaultSecondOrder)
{
  Plain<Dsp::Butterworth::Design::LowPass<1>> lp;
  EXPECT_EQ(lp.getParam(1), 2.0);
  lp.setParam(0, kRate);
  lp.setParam(2, 1000.0);
  EXPECT_NEAR(std::norm(lp.response(4000.0 / kRate)), butterworthNorm(4000.0, 1000.0, 2, false), 1e-12);
  lp.setParamById(Dsp::idOrder, 1.0);
  EXPECT_NEAR(std::norm(lp.response(4000.0 / kRate)), butterworthNorm(4000.0, 1000.0, 1, false), 1e-12);
}

// An RBJ resonant low- or high-pass peaks at a magnitude equal to Q at its corner and is unity at
// the far end of its pass band.
TEST(RbjDesign, ResonantPassesHaveGainQAtTheirFrequency)
{
  for (double q : {0.3, 0.707, 2.0, 8.0})
  {
    const auto lp = make<Plain<Dsp::RBJ::Design::LowPass>>({kRate, 1000.0, q});
    const auto hp = make<Plain<Dsp::RBJ::Design::HighPass>>({kRate, 1000.0, q});
    EXPECT_NEAR(std::abs(lp->response(1000.0 / kRate)), q, 1e-9 * q);
    EXPECT_NEAR(std::abs(hp->response(1000.0 / kRate)), q, 1e-9 * q);
    EXPECT_NEAR(std::abs(lp->response(0.0)), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(hp->response(0.5)), 1.0, 1e-12);
  }
}

// BandShelf takes rate, centre, gain in dB and bandwidth. The gain must be exact at the centre and
// 0 dB at DC and Nyquist, for bandwidths from 0.2 to 5.86.
TEST(RbjDesign, BellHasItsGainAtTheCentreAndNoneAtTheEnds)
{
  for (double gain : {-18.0, -6.0, 3.0, 18.0})
    for (double bandwidth : {0.2, 1.585, 5.86})
    {
      const auto bell = make<Plain<Dsp::RBJ::Design::BandShelf>>({kRate, 3000.0, gain, bandwidth});
      EXPECT_NEAR(dB(bell->response(3000.0 / kRate)), gain, 1e-9);
      EXPECT_NEAR(dB(bell->response(0.0)), 0.0, 1e-9);
      EXPECT_NEAR(dB(bell->response(0.5)), 0.0, 1e-9);
    }
}

struct ShelfCase
{
  const char* name;
  std::unique_ptr<Dsp::Filter> (*build)(double gain);
  bool low;
};

// RBJ shelves take (rate, frequency, gain, slope); Butterworth shelves take (rate, order,
// frequency, gain). The last case is a two-section type run at order 3.
const ShelfCase kShelves[] = {
  {"RBJ low", [](double g) { return make<Plain<Dsp::RBJ::Design::LowShelf>>({kRate, 1000.0, g, 1.0}); }, true},
  {"RBJ high", [](double g) { return make<Plain<Dsp::RBJ::Design::HighShelf>>({kRate, 1000.0, g, 1.0}); }, false},
  {"Butterworth low",
   [](double g) { return make<Plain<Dsp::Butterworth::Design::LowShelf<2>>>({kRate, 2.0, 1000.0, g}); }, true},
  {"Butterworth high",
   [](double g) { return make<Plain<Dsp::Butterworth::Design::HighShelf<2>>>({kRate, 2.0, 1000.0, g}); }, false},
  {"Butterworth low, third order",
   [](double g) { return make<Plain<Dsp::Butterworth::Design::LowShelf<2>>>({kRate, 3.0, 1000.0, g}); }, true},
};

TEST(ShelfDesign, HalfGainAtTheCutoffAndFullGainOnItsSide)
{
  for (const auto& shelf : kShelves)
    for (double gain : {-12.0, 6.0, 18.0})
    {
      SCOPED_TRACE(shelf.name);
      const auto f = shelf.build(gain);
      // Half the dB gain at the corner; for example, 18 dB gives 9 dB at 1000 Hz.
      EXPECT_NEAR(dB(f->response(1000.0 / kRate)), gain / 2.0, 1e-9);
      EXPECT_NEAR(dB(f->response(shelf.low ? 0.0 : 0.5)), gain, 1e-9);
      EXPECT_NEAR(dB(f->response(shelf.low ? 0.5 : 0.0)), 0.0, 1e-9);
    }
}

TEST(RbjDesign, NotchBandPassAndAllPass)
{
  for (double bandwidth : {0.3, 1.0, 4.0})
  {
    // The notch must null its centre and pass DC; the band-pass must pass its centre at unity and
    // null DC.
    const auto notch = make<Plain<Dsp::RBJ::Design::BandStop>>({kRate, 2000.0, bandwidth});
    const auto bandPass = make<Plain<Dsp::RBJ::Design::BandPass2>>({kRate, 2000.0, bandwidth});
    EXPECT_LT(std::abs(notch->response(2000.0 / kRate)), 1e-12);
    EXPECT_NEAR(std::abs(notch->response(0.0)), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(bandPass->response(2000.0 / kRate)), 1.0, 1e-12);
    EXPECT_LT(std::abs(bandPass->response(0.0)), 1e-12);
  }
  // The band-pass "bandwidth" acts as a Q: the -3 dB points narrow as it rises.
  const auto wide = make<Plain<Dsp::RBJ::Design::BandPass2>>({kRate, 2000.0, 0.5});
  const auto narrow = make<Plain<Dsp::RBJ::Design::BandPass2>>({kRate, 2000.0, 4.0});
  EXPECT_GT(std::abs(wide->response(1000.0 / kRate)), std::abs(narrow->response(1000.0 / kRate)));

  const auto allPass = make<Plain<Dsp::RBJ::Design::AllPass>>({kRate, 2000.0, 3.0});
  for (double f : {0.0, 100.0, 2000.0, 9000.0, 24000.0})
    EXPECT_NEAR(std::abs(allPass->response(f / kRate)), 1.0, 1e-12);
}

// The triangle condition for normalized biquad denominators: |a2| < 1 and |a1| < 1 + a2 keep both
// poles inside the unit circle.
bool stable(const Dsp::BiquadCoefficients& s)
{
  return std::abs(s.a2) < 1.0 && std::abs(s.a1) < 1.0 + s.a2;
}

TEST(RbjDesign, SteepShelfSlopeAtHighGainStaysStable)
{
  // Slope 8 at +-18 dB lies past the slope the gain allows: the cookbook's root goes negative.
  for (double gain : {-22.5, -18.0, 18.0, 22.5})
  {
    Dsp::DesignAngle angle;
    angle.update(kRate, 1000.0);
    // Shelf amplitude A = 10^(gain/40), the square root of the linear gain; 18 dB gives A = 2.818.
    const double a = std::pow(10.0, gain / 40.0);
    EXPECT_TRUE(stable(Dsp::RBJ::lowShelf(angle, a, 8.0))) << gain;
    EXPECT_TRUE(stable(Dsp::RBJ::highShelf(angle, a, 10.0))) << gain;
    const auto shelf = make<Plain<Dsp::RBJ::Design::LowShelf>>({kRate, 1000.0, gain, 8.0});
    EXPECT_TRUE(std::isfinite(std::abs(shelf->response(1000.0 / kRate))));
    // Even at a slope beyond what the gain allows, DC must carry the full shelf gain within 1e-6
    // dB.
    EXPECT_NEAR(dB(shelf->response(0.0)), gain, 1e-6);
  }
}

TEST(DesignFrequency, AtOrAboveNyquistIsHeldBelowIt)
{
  // Frequencies from Nyquist (24 kHz) up to twice the rate must design the same filter as
  // maxDesignFrequencyRatio * rate, and their DesignAngle must give stable RBJ coefficients.
  for (double f : {24000.0, 30000.0, 96000.0})
  {
    const auto lp = make<Plain<Dsp::Butterworth::Design::LowPass<8>>>({kRate, 8.0, f});
    const auto clamped =
      make<Plain<Dsp::Butterworth::Design::LowPass<8>>>({kRate, 8.0, Dsp::maxDesignFrequencyRatio * kRate});
    EXPECT_EQ(lp->response(0.3), clamped->response(0.3));
    EXPECT_TRUE(std::isfinite(std::abs(lp->response(0.49))));
    Dsp::DesignAngle angle;
    angle.update(kRate, f);
    EXPECT_TRUE(stable(Dsp::RBJ::lowPass(angle, 10.0)));
    EXPECT_TRUE(stable(Dsp::RBJ::bandShelf(angle.cs, 3.0, Dsp::RBJ::bandShelfAlpha(angle, 5.86))));
  }
  // In-range frequencies at 44.1 kHz keep their design.
  Dsp::DesignAngle angle;
  angle.update(44100.0, 20000.0);
  // 20 kHz at 44.1 kHz is below the limit, so w0 must stay exactly 2 pi f / fs.
  EXPECT_DOUBLE_EQ(angle.w0, 2.0 * std::numbers::pi * 20000.0 / 44100.0);
}

TEST(FilterProcessing, SteadySineFollowsTheResponse)
{
  std::vector<std::unique_ptr<Dsp::Filter>> filters;
  // An eighth-order high-pass, a Butterworth shelf and an RBJ bell, each measured below, at and
  // above 1000 Hz.
  filters.push_back(make<Plain<Dsp::Butterworth::Design::HighPass<8>>>({kRate, 8.0, 1000.0}));
  filters.push_back(make<Plain<Dsp::Butterworth::Design::LowShelf<2>>>({kRate, 2.0, 1000.0, 12.0}));
  filters.push_back(make<Plain<Dsp::RBJ::Design::BandShelf>>({kRate, 1000.0, -9.0, 1.0}));
  for (auto& filter : filters)
    for (double f : {600.0, 1000.0, 2000.0})
      EXPECT_NEAR(20.0 * std::log10(measuredGain(*filter, f)), dB(filter->response(f / kRate)), 1e-3);
}

TEST(FilterProcessing, NonFiniteSampleDoesNotPoisonTheState)
{
  // One filter is reused for NaN and then infinity. Each time, the last of 64 samples, 60 frames
  // after the bad one, must be finite.
  auto filter = make<Plain<Dsp::RBJ::Design::LowPass>>({kRate, 1000.0, 0.707});
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
  {
    std::vector<double> x(64, 0.5);
    x[3] = bad;
    double* channels[] = {x.data()};
    filter->process(64, channels);
    EXPECT_TRUE(std::isfinite(x[63]));
  }
}

TEST(FilterProcessing, ChannelsKeepTheirOwnState)
{
  using Design = Dsp::Butterworth::Design::HighPass<2>;
  // A two-channel smoothed design fed a sine on the left and silence on the right must match a
  // one-channel design on the left and leave the right at zero.
  Dsp::SmoothedFilterDesign<Design, 2, Dsp::DirectFormII> stereo(512);
  Smoothed<Design> mono(512);
  const Dsp::Params p{{kRate, 2.0, 200.0}};
  stereo.setParams(p);
  mono.setParams(p);
  std::vector<double> left(300), right(300, 0.0), reference(300);
  for (std::size_t i = 0; i < left.size(); ++i)
    left[i] = reference[i] = std::sin(0.01 * static_cast<double>(i));
  double* both[] = {left.data(), right.data()};
  double* one[] = {reference.data()};
  stereo.process(300, both);
  mono.process(300, one);
  EXPECT_EQ(left, reference);
  EXPECT_EQ(right, std::vector<double>(300, 0.0));
}

TEST(FilterParams, LayoutDefaultsAndLookup)
{
  Plain<Dsp::RBJ::Design::LowShelf> shelf;
  EXPECT_EQ(shelf.getKind(), Dsp::kindLowShelf);
  ASSERT_EQ(shelf.getNumParams(), 4);
  // Defaults are 44.1 kHz, 2000 Hz, -6 dB and slope 1, in that slot order.
  EXPECT_EQ(shelf.getDefaultParams(), (Dsp::Params{{44100.0, 2000.0, -6.0, 1.0}}));
  EXPECT_EQ(shelf.findParamId(Dsp::idGain), 2);
  EXPECT_EQ(shelf.findParamId(Dsp::idSlope), 3);
  EXPECT_EQ(shelf.findParamId(Dsp::idQ), -1);
  const Dsp::Params before = shelf.getParams();
  // An id the design lacks (idQ on a shelf) or an index outside 0..3 must leave every parameter
  // unchanged.
  shelf.setParamById(Dsp::idQ, 5.0);
  shelf.setParam(7, 5.0);
  shelf.setParam(-1, 5.0);
  EXPECT_EQ(shelf.getParams(), before);

  Plain<Dsp::Butterworth::Design::HighPass<4>> hp;
  EXPECT_EQ(hp.getKind(), Dsp::kindHighPass);
  EXPECT_EQ(hp.getDefaultParams(), (Dsp::Params{{44100.0, 2.0, 2000.0}}));
  EXPECT_EQ(hp.findParamId(Dsp::idOrder), 1);
  EXPECT_EQ(Plain<Dsp::RBJ::Design::BandPass2>().getKind(), Dsp::kindBandPass);
  EXPECT_EQ(Plain<Dsp::RBJ::Design::BandPass2>().findParamId(Dsp::idBandwidth), 2);
  EXPECT_EQ(Plain<Dsp::RBJ::Design::BandStop>().getKind(), Dsp::kindBandStop);
}

class SmoothingTest : public testing::Test
{
protected:
  using Design = Dsp::RBJ::Design::LowPass;
  // Glide length in frames given to the smoothed designs.
  static constexpr int kTransition = 1024;
  const Dsp::Params from{{kRate, 1000.0, 0.707}};
  const Dsp::Params to{{kRate, 3000.0, 4.0}};
};

TEST_F(SmoothingTest, FirstSetAppliesAtOnce)
{
  // With no earlier parameters there is nothing to glide from, so the first setParams must act
  // like the plain design.
  Smoothed<Design> smoothed(kTransition);
  Plain<Design> plain;
  smoothed.setParams(to);
  plain.setParams(to);
  EXPECT_EQ(impulseResponse(smoothed, 256), impulseResponse(plain, 256));
}

TEST_F(SmoothingTest, GlidesLinearlyAndLandsOnTheTargetAfterTheTransition)
{
  Smoothed<Design> smoothed(kTransition);
  Plain<Design> target;
  target.setParams(to);
  smoothed.setParams(from);
  smoothed.setParams(to);
  EXPECT_EQ(smoothed.response(0.05), target.response(0.05)) << "response reports the target at once";

  // Half-way the first output sample of an impulse is b0 of the half-way design.
  std::vector<double> silence(kTransition / 2 - 1, 0.0);
  double* channels[] = {silence.data()};
  smoothed.process(static_cast<int>(silence.size()), channels);
  Dsp::Params half;
  // After 511 silent frames the next frame is the middle of the glide: 48 kHz, 2000 Hz and Q
  // 2.3535, the means of from and to.
  for (int i = 0; i < 3; ++i)
    half[i] = (from[i] + to[i]) / 2.0;
  Plain<Design> halfWay;
  halfWay.setParams(half);
  EXPECT_NEAR(impulseResponse(smoothed, 1)[0], impulseResponse(halfWay, 1)[0], 1e-12);

  // After the transition the filter is exactly the target.
  Smoothed<Design> landed(kTransition);
  landed.setParams(from);
  landed.setParams(to);
  std::vector<double> transition(kTransition, 0.0);
  double* transitionChannels[] = {transition.data()};
  landed.process(kTransition, transitionChannels);
  // After exactly kTransition frames the impulse response must equal the target's bit for bit.
  EXPECT_EQ(impulseResponse(landed, 512), impulseResponse(target, 512));
}

TEST_F(SmoothingTest, ParametersMoveOnlyWhileProcessing)
{
  Smoothed<Design> smoothed(kTransition);
  smoothed.setParams(from);
  smoothed.setParams(to);
  // A setParam during the glide changes the target. One full transition of processing later, the
  // filter must equal the last target.
  smoothed.setParam(1, 2000.0);
  Dsp::Params last = to;
  last[1] = 2000.0;
  Plain<Design> target;
  target.setParams(last);
  std::vector<double> silence(kTransition, 0.0);
  double* channels[] = {silence.data()};
  smoothed.process(kTransition, channels);
  EXPECT_EQ(impulseResponse(smoothed, 256), impulseResponse(target, 256));
}

} // namespace

namespace
{

struct Change
{
  Dsp::Params params;
  bool edit; // an edit (setParams) or a modulation (modulateParam of each value)
};

struct FrameByFrameCase
{
  const char* name;
  std::function<std::unique_ptr<Dsp::Filter>()> make;
  // True when block and frame results need only agree within 1e-12; false when they must match bit
  // for bit.
  bool nearby;
  std::vector<Change> changes; // the first sets the filter up, one more before each block
  // Frames per process call for the blockwise filter; the framewise one always takes one frame.
  int block;
  int nonFiniteAt; // the frame that gets a NaN, or -1
};

// Makes a smoothed design with a 300-frame glide and the given mode, so each case can build two
// identical filters.
template <class D>
std::function<std::unique_ptr<Dsp::Filter>()> smoothed(Dsp::ModulatedGlide glide)
{
  return [glide] { return std::make_unique<Smoothed<D>>(300, glide); };
}

constexpr auto kExact = Dsp::ModulatedGlide::designedExactly;
constexpr auto kNearby = Dsp::ModulatedGlide::evaluatedNearby;

// An edit sets all parameters at once. A modulation passes each of the filter's parameters, index
// by index, to modulateParam.
void apply(Dsp::Filter& filter, const Change& change)
{
  if (change.edit)
    filter.setParams(change.params);
  else
    for (int i = 0; i < filter.getNumParams(); ++i)
      filter.modulateParam(i, change.params[i]);
}

// bit_cast keeps the exact pattern, so equal NaNs compare equal and the first differing frame can
// be found.
std::vector<std::uint64_t> bits(const std::vector<double>& samples)
{
  std::vector<std::uint64_t> out;
  for (double x : samples)
    out.push_back(std::bit_cast<std::uint64_t>(x));
  return out;
}

} // namespace

// A block glides as it would one frame at a time: a step of the parameters, a design and that
// frame filtered; to the bit when designed exactly, within rounding when a glide that follows
// a modulation is evaluated nearby (its steps are taken from the start of a run of frames).
// Over one and several sections, an order that moves within a block (the number of sections
// changes on the way), edits and modulations, blocks that do and do not fill whole runs of
// designs, and a non-finite sample.
TEST(SmoothedGlide, ABlockGlidesAsItWouldFrameByFrame)
{
  using namespace Dsp::RBJ::Design;
  namespace BW = Dsp::Butterworth::Design;
  // Bell parameters are 96 kHz, centre, gain and bandwidth; low parameters are 192 kHz, order and
  // cutoff. The order moves between 2, 8 and 3 across changes.
  const Dsp::Params bell{{96000.0, 1000.0, 6.0, 1.0}};
  const Dsp::Params bellMoved{{96000.0, 1210.0, 4.5, 0.8}};
  const Dsp::Params bellCut{{96000.0, 990.0, -9.0, 1.1}};
  const Dsp::Params low{{192000.0, 2.0, 200.0}};
  const Dsp::Params lowSteep{{192000.0, 8.0, 260.0}};
  const Dsp::Params lowGentle{{192000.0, 3.0, 240.0}};
  const FrameByFrameCase cases[] = {
    {"bell, exact", smoothed<BandShelf>(kExact), false, {{bell, true}, {bellMoved, true}, {bellCut, false}, {bell, false}}, 128, -1},
    {"bell, nearby", smoothed<BandShelf>(kNearby), true, {{bell, true}, {bellMoved, false}, {bellCut, false}, {bell, false}, {bellMoved, true}, {bellCut, false}}, 333, -1},
    {"bell, short blocks", smoothed<BandShelf>(kNearby), true, {{bell, true}, {bellMoved, false}, {bellCut, false}, {bell, true}}, 7, -1},
    {"bell, non-finite", smoothed<BandShelf>(kNearby), true, {{bell, true}, {bellCut, true}, {bellMoved, false}}, 500, 620},
    {"low shelf, nearby", smoothed<LowShelf>(kNearby), true, {{bell, true}, {bellCut, false}, {bellMoved, false}}, 1000, -1},
    {"order moves", smoothed<BW::LowPass<8>>(kExact), false, {{low, true}, {lowSteep, true}, {lowGentle, false}, {low, true}}, 250, -1},
    {"order moves, nearby", smoothed<BW::HighPass<4>>(kNearby), true, {{low, true}, {lowGentle, true}, {lowSteep, false}, {low, false}}, 96, 330},
  };
  for (const FrameByFrameCase& c : cases)
  {
    const auto blockwise = c.make();
    const auto framewise = c.make();
    // At least changes.size() + 3 blocks and about 2000 frames, always whole blocks. A block of
    // 333 with six changes gives 333 * max(9, 6) = 2997 frames; a block of 7 gives 7 * 285 = 1995.
    const int frames = c.block * std::max(static_cast<int>(c.changes.size()) + 3, 2000 / c.block);
    std::vector<double> a(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
      a[static_cast<std::size_t>(i)] = std::sin(0.37 * i) + 0.5 * std::sin(0.011 * i);
    if (c.nonFiniteAt >= 0)
      a[static_cast<std::size_t>(c.nonFiniteAt)] = std::numeric_limits<double>::quiet_NaN();
    // A copy, so both filters see the same input, planted NaN included.
    std::vector<double> b = a;
    for (int start = 0, index = 0; start < frames; start += c.block, ++index)
    {
      // Change k reaches both filters before block k, which for the framewise filter is before the
      // first frame of that block.
      if (index < static_cast<int>(c.changes.size()))
        for (Dsp::Filter* f : {blockwise.get(), framewise.get()})
          apply(*f, c.changes[static_cast<std::size_t>(index)]);
      double* block[] = {a.data() + start};
      blockwise->process(c.block, block);
      for (int i = start; i < start + c.block; ++i)
      {
        double* frame[] = {b.data() + i};
        // One frame per call, so each frame gets its own parameter step and design.
        framewise->process(1, frame);
      }
    }
    if (!c.nearby)
    {
      const auto blockBits = bits(a);
      const auto frameBits = bits(b);
      // The number of frames before the first differing bit pattern; equal to frames only when all
      // match.
      const auto firstDifference = std::mismatch(blockBits.begin(), blockBits.end(), frameBits.begin()).first;
      EXPECT_EQ(firstDifference - blockBits.begin(), frames) << c.name << ": the first frame that differs";
      continue;
    }
    double largest = 0.0;
    // Frames where both outputs are NaN are skipped. A NaN in only one, or inf minus inf, counts
    // as a difference of 1 and fails the bound.
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!std::isnan(a[i]) || !std::isnan(b[i]))
        largest = std::max(largest, std::isnan(a[i] - b[i]) ? 1.0 : std::abs(a[i] - b[i]));
    EXPECT_LE(largest, 1e-12) << c.name;
  }
}

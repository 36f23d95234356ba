#include "dsp/filters/Dsp.h"
#include "dsp/filters/NearbyFunctions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{

// Distance in units of the last place of the exact value.
double ulps(double value, double exact)
{
  const double ulp = std::nextafter(std::abs(exact), std::numeric_limits<double>::infinity()) - std::abs(exact);
  return std::abs(value - exact) / ulp;
}

// Each function at steps up to the largest one allowed from where it was last evaluated
// exactly, both ways, against the library's value: within a few ulps. A step beyond the
// bound is evaluated exactly.
TEST(NearbyFunctions, StayWithinAFewUlpsOfTheExactValue)
{
  struct Case
  {
    const char* name;
    std::function<double(double)> nearby;
    std::function<double(double)> exact;
    std::vector<double> anchors;
  };
  Dsp::NearbySineCosine sineCosine;
  Dsp::NearbySineCosine cosineOnly;
  Dsp::NearbyTangent tangent;
  Dsp::NearbyExponential exponential;
  Dsp::NearbyHyperbolicSine hyperbolicSine;
  for (Dsp::NearbyAnchor* f : std::initializer_list<Dsp::NearbyAnchor*>{&sineCosine, &cosineOnly, &tangent, &exponential, &hyperbolicSine})
    f->evaluateNearby();
  // Angular frequencies from 20 Hz at 768 kHz to the design clamp; prewarped angles up to the
  // clamp; shelf gains of +-18 dB and more; band-shelf arguments of narrow and wide bands.
  const std::vector<double> angles{1.6e-4, 0.013, 0.08, 0.6, 1.5, 2.89};
  const Case cases[] = {
    {"sin", [&](double x) { return sineCosine(x).sin; }, [](double x) { return std::sin(x); }, angles},
    {"cos", [&](double x) { return cosineOnly(x).cos; }, [](double x) { return std::cos(x); }, angles},
    {"tan", [&](double x) { return tangent(x); }, [](double x) { return std::tan(x); }, {8e-5, 0.006, 0.04, 0.3, 0.75, 1.44}},
    {"exp", [&](double x) { return exponential(x); }, [](double x) { return std::exp(x); }, {-2.0, -1.04, -0.1, 0.0, 0.3, 1.04, 3.0}},
    {"sinh", [&](double x) { return hyperbolicSine(x); }, [](double x) { return std::sinh(x); }, {1e-4, 0.02, 0.3, 1.0, 2.5, 6.0}},
  };
  for (const Case& c : cases)
    for (double anchor : c.anchors)
    {
      ASSERT_LE(ulps(c.nearby(anchor), c.exact(anchor)), 4.0) << c.name << " at " << anchor;
      for (double fraction : {1e-9, 1e-5, 0.01, 0.3, 0.77, 1.0})
        for (double sign : {1.0, -1.0})
        {
          const double x = anchor + sign * fraction * Dsp::kMaxNearbyStep;
          EXPECT_LE(ulps(c.nearby(x), c.exact(x)), 4.0) << c.name << " at " << x << " from " << anchor;
          ASSERT_LE(ulps(c.nearby(anchor), c.exact(anchor)), 4.0) << c.name << " back at " << anchor;
        }
      const double far = anchor + 2.0 * Dsp::kMaxNearbyStep;
      EXPECT_EQ(c.nearby(far), c.exact(far)) << c.name << " beyond the step bound from " << anchor;
    }
}

// The cookbook's band shelf from the design's functions, evaluated for every frame.
class ReferenceBell
{
public:
  explicit ReferenceBell(bool nearby)
  {
    if (!nearby)
      return;
    m_sineCosine.evaluateNearby();
    m_sinh.evaluateNearby();
    m_exponential.evaluateNearby();
  }

  Dsp::BiquadCoefficients operator()(const Dsp::Params& p)
  {
    const double w0 = 2.0 * std::numbers::pi * Dsp::clampDesignFrequency(p[0], p[1]) / p[0];
    const auto [sn, cs] = m_sineCosine(w0);
    const double alpha = sn * m_sinh(std::numbers::ln2 / 2.0 * p[3] * w0 / sn);
    const double a = m_exponential(p[2] * (std::numbers::ln10 / 40.0));
    const double a0 = 1.0 + alpha / a;
    return {(1.0 + alpha * a) / a0, -2.0 * cs / a0, (1.0 - alpha * a) / a0, -2.0 * cs / a0, (1.0 - alpha / a) / a0};
  }

private:
  Dsp::NearbySineCosine m_sineCosine;
  Dsp::NearbyHyperbolicSine m_sinh;
  Dsp::NearbyExponential m_exponential;
};

// A Bell designs a run of frames in passes over them, skipping the functions whose arguments
// did not move; each function still takes its arguments in frame order. Its designs stay
// within rounding of the cookbook's, with the functions evaluated in the same way every frame:
// exact or nearby, through moves of every parameter, jumps beyond the nearby step and runs of
// any length.
TEST(BandShelfFrames, DesignedInPassesAsFrameByFrame)
{
  using Design = Dsp::RBJ::Design::BandShelf;
  struct Case
  {
    const char* name;
    std::function<Dsp::Params(int frame)> params;
    int run;
  };
  const auto bell = [](double rate, double frequency, double gain, double bandWidth) {
    Dsp::Params p;
    p[0] = rate;
    p[1] = frequency;
    p[2] = gain;
    p[3] = bandWidth;
    return p;
  };
  const Case cases[] = {
    {"gain moves", [&](int i) { return bell(192000.0, 350.0, -3.0 + 0.003 * i, 2.0); }, 32},
    {"every value moves", [&](int i) { return bell(192000.0, 2500.0 + 0.1 * i, 2.0 + 0.0002 * i, 1.3 - 0.0001 * i); }, 32},
    {"jumps", [&](int i) { return bell(48000.0, i % 7 == 0 ? 5000.0 : 1000.0, i % 5 == 0 ? 12.0 : -12.0, i % 3 == 0 ? 0.2 : 3.0); }, 13},
    {"rate changes", [&](int i) { return bell(i < 100 ? 44100.0 : 96000.0, 20.0 + i, 18.0 - 0.01 * i, 4.0); }, 1},
    {"steady", [&](int) { return bell(96000.0, 1000.0, 6.0, 1.0); }, 7},
  };
  for (const Case& c : cases)
    for (const bool nearby : {false, true})
    {
      ReferenceBell reference(nearby);
      Design inPasses;
      if (nearby)
        inPasses.evaluateNearby();
      for (int start = 0; start < 300; start += c.run)
      {
        std::array<Dsp::Params, Dsp::maxFramesDesigned> params;
        std::array<Dsp::Cascade<1>, Dsp::maxFramesDesigned> designs;
        for (int k = 0; k < c.run; ++k)
          params[static_cast<std::size_t>(k)] = c.params(start + k);
        inPasses.designFrames(params.data(), designs.data(), c.run);
        for (std::size_t k = 0; k < static_cast<std::size_t>(c.run); ++k)
        {
          const Dsp::BiquadCoefficients want = reference(params[k]);
          const auto& got = designs[k].stages[0];
          ASSERT_EQ(designs[k].numStages, 1);
          const auto at = [&] { return std::string(c.name) + (nearby ? ", nearby" : ", exact") + ", frame " + std::to_string(start + static_cast<int>(k)); };
          ASSERT_NEAR(got.b0, want.b0, 1e-15 * std::abs(want.b0)) << at();
          ASSERT_NEAR(got.b1, want.b1, 1e-15 * std::abs(want.b1)) << at();
          ASSERT_NEAR(got.b2, want.b2, 1e-15 * std::abs(want.b2)) << at();
          ASSERT_NEAR(got.a1, want.a1, 1e-15 * std::abs(want.a1)) << at();
          ASSERT_NEAR(got.a2, want.a2, 1e-15 * std::abs(want.a2)) << at();
        }
      }
    }
}

using Bell = Dsp::SmoothedFilterDesign<Dsp::RBJ::Design::BandShelf, 1, Dsp::DirectFormII>;

struct GlidePair
{
  GlidePair()
  {
    for (Bell* f : {&exact, &nearby})
      f->setParams(params(1000.0, 6.0));
  }

  static Dsp::Params params(double frequency, double gain)
  {
    Dsp::Params p;
    p[0] = 96000.0;
    p[1] = frequency;
    p[2] = gain;
    p[3] = 1.0;
    return p;
  }

  // Both filters process the same tones; returns the largest difference of their outputs.
  double process(int frames)
  {
    std::vector<double> a(static_cast<std::size_t>(frames));
    for (auto& x : a)
    {
      ++phase;
      x = std::sin(0.37 * phase) + 0.5 * std::sin(0.011 * phase);
    }
    std::vector<double> b = a;
    double* channelsA[] = {a.data()};
    double* channelsB[] = {b.data()};
    exact.process(frames, channelsA);
    nearby.process(frames, channelsB);
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
      largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
  }

  template <class Change>
  void both(Change change)
  {
    change(exact);
    change(nearby);
  }

  Bell exact{1024, Dsp::ModulatedGlide::designedExactly};
  Bell nearby{1024, Dsp::ModulatedGlide::evaluatedNearby};
  int phase = 0;
};

// An edit's glide is designed exactly for the transition length, whatever modulation follows
// within it; past that, a glide that only follows a modulation is evaluated nearby.
TEST(ModulatedGlide, EditsGlideExactlyAndModulationsPastThemNearby)
{
  GlidePair pair;
  EXPECT_EQ(pair.process(3000), 0.0) << "steady";

  pair.both([](Bell& f) { f.setParam(1, 1500.0); });
  EXPECT_EQ(pair.process(300), 0.0) << "the edit's glide";
  pair.both([](Bell& f) { f.modulateParam(2, 7.0); });
  EXPECT_EQ(pair.process(724), 0.0) << "a modulation within the edit's glide";

  pair.both([](Bell& f) { f.modulateParam(1, 1700.0); });
  const double modulated = pair.process(1024);
  EXPECT_GT(modulated, 0.0) << "a modulation past the edit's glide";
  EXPECT_LT(modulated, 1e-12);

  // Clear the states that the two glides left a few ulps apart; the next edit glides
  // exactly again, modulations within it included.
  pair.both([](Bell& f) { f.reset(); });
  pair.both([](Bell& f) { f.setParam(2, -9.0); });
  EXPECT_EQ(pair.process(500), 0.0) << "the next edit's glide";
  pair.both([](Bell& f) { f.modulateParam(1, 1200.0); });
  EXPECT_EQ(pair.process(524), 0.0) << "a modulation within the next edit's glide";
}

} // namespace

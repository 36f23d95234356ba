#include "EqBandTestSupport.h"

#include "dsp/eqBandShapes.h"
#include "dsp/filters/Dsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>


namespace
{
using namespace kl::test;

constexpr int kRate = 48000;
constexpr int kNumShapes = 21;

double dB(double magnitude)
{
  return 20.0 * std::log10(magnitude);
}

std::unique_ptr<eqBand> makeBand(int type, int freq, double gainDB, double q, int rate = kRate)
{
  auto band = std::make_unique<eqBand>();
  band->SetSampleRate(rate);
  band->SetNumChans(2);
  band->Enable(true);
  band->SetType(static_cast<eqBand::EFilterType>(type));
  band->SetFreq(freq);
  band->SetGainDB(gainDB);
  band->SetQ(q);
  return band;
}

// Amplitude of a sine of this frequency in the last whole periods of x, by correlation.
double amplitudeAt(const std::vector<double>& x, double frequency, int periods)
{
  const int period = static_cast<int>(std::lround(kRate / frequency));
  const int length = periods * period;
  const int start = static_cast<int>(x.size()) - length;
  double s = 0.0, c = 0.0;
  for (int i = start; i < start + length; ++i)
  {
    const double phase = 2.0 * std::numbers::pi * frequency * i / kRate;
    s += x[static_cast<std::size_t>(i)] * std::sin(phase);
    c += x[static_cast<std::size_t>(i)] * std::cos(phase);
  }
  return 2.0 * std::hypot(s, c) / length;
}

TEST(EqBand, NewBandHasItsStartingSettings)
{
  eqBand band;
  EXPECT_EQ(band.GetType(), eqBand::kFilterBell);
  EXPECT_EQ(band.GetFreq(), 1000);
  EXPECT_EQ(band.GetGainDB(), 0.0);
  EXPECT_EQ(band.GetQ(), 0.707);
  EXPECT_FALSE(band.IsEnabled());
  EXPECT_FALSE(band.IsMute());
  EXPECT_FALSE(band.IsHearOnlyFilter());
  EXPECT_FALSE(band.IsSaturationEnabled());
  EXPECT_FALSE(band.IsAnalogEmulationEnabled());
  EXPECT_FALSE(band.IsDynamicEnabled());
  EXPECT_EQ(band.GetSource(), eqBand::kSourceStereo);
  for (double f : {20.0, 1000.0, 20000.0})
  {
    EXPECT_EQ(band.GetMagAtFreq(f, false), 1.0);
    EXPECT_EQ(band.GetMagAtFreq(f, true), 1.0);
  }
}

TEST(EqBand, SettersIgnoreInvalidValues)
{
  eqBand band;
  band.SetFreq(0);
  band.SetFreq(-5);
  EXPECT_EQ(band.GetFreq(), 1000);
  band.SetType(static_cast<eqBand::EFilterType>(21));
  band.SetType(static_cast<eqBand::EFilterType>(-1));
  EXPECT_EQ(band.GetType(), eqBand::kFilterBell);
}

TEST(EqBand, NotApplicableGettersFollowTheShape)
{
  // Shapes with a gain, and shapes whose Q means something (Tilt fixes its own).
  const std::set<int> withGain = {10, 11, 12, 13, 14, 20};
  const std::set<int> withQ = {0, 5, 10, 11, 13, 15, 16, 19};
  eqBand band;
  band.SetGainDB(4.5);
  band.SetQ(2.5);
  for (int type = 0; type < kNumShapes; ++type)
  {
    if (type == eqBand::kFilterTilt)
      continue;
    band.SetType(static_cast<eqBand::EFilterType>(type));
    EXPECT_EQ(band.GetGainDB(), withGain.count(type) ? 4.5 : -999.0) << type;
    EXPECT_EQ(band.GetQ(), withQ.count(type) ? 2.5 : -999.0) << type;
  }
  band.SetType(eqBand::kFilterTilt);
  EXPECT_EQ(band.GetGainDB(), 4.5);
  EXPECT_EQ(band.GetQ(), -999.0);
}

// Tilt plays its fixed slope; the band's Q, also one set meanwhile, waits for the next shape.
TEST(EqBand, TiltKeepsTheBandsQForTheNextShape)
{
  auto band = makeBand(eqBand::kFilterBell, 1000, 3.0, 2.0);
  band->SetType(eqBand::kFilterTilt);
  EXPECT_EQ(band->GetQ(), -999.0);
  band->SetQ(5.0);
  EXPECT_EQ(band->GetQ(), -999.0);
  band->SetType(eqBand::kFilterBell);
  EXPECT_EQ(band->GetQ(), 5.0);
  Dsp::FilterDesign<Dsp::RBJ::Design::BandShelf, 1> bell;
  bell.setParams(Dsp::Params{{kRate, 1000.0, 3.0, eqBandShapes::qToBandwidth(5.0)}});
  EXPECT_NEAR(band->GetMagAtFreq(1500.0, false), std::abs(bell.response(1500.0 / kRate)), 1e-12);
}

// A disabled band draws flat, however far its settings would lift or sink the curve.
TEST(EqBand, DisabledBandIsFlatWhereTheEnabledBandIsNot)
{
  auto band = makeBand(eqBand::kFilterBell, 1000, 12.0, 1.0);
  ASSERT_GT(dB(band->GetMagAtFreq(1000.0, false)), 11.9);
  ASSERT_GT(dB(band->GetMagAtFreq(1000.0, true)), 11.9);
  band->Enable(false);
  for (double f : {20.0, 1000.0, 20000.0})
  {
    EXPECT_EQ(band->GetMagAtFreq(f, false), 1.0) << f;
    EXPECT_EQ(band->GetMagAtFreq(f, true), 1.0) << f;
  }
}

// Analog drift moves frequency, gain and Q each by deviation % plus 10 x peak %: with a known
// deviation (from the unseeded generator the band draws it from) and a known block peak, the
// drawn curve is the design at exactly those settings.
TEST(EqBand, AnalogDriftFollowsDeviationAndPeak)
{
  struct Case
  {
    unsigned seed;
    double peak; // largest magnitude of the block on channel 0
  };
  for (const Case c : {Case{1, 0.0}, Case{7, 0.5}, Case{12345, 0.9}})
  {
    std::srand(c.seed);
    const double deviation = std::rand() / (RAND_MAX / 5.0);
    std::srand(c.seed);
    auto band = makeBand(eqBand::kFilterBell, 1000, 6.0, 2.0);
    band->EnableAnalogEmulation(true);
    StereoBuffer block(512);
    std::fill(block.left.begin(), block.left.end(), c.peak);
    band->Process(block.channels(), 512);

    const auto drifted = [&](double v) { return v * (1.0 + deviation / 100.0 + 10.0 * c.peak / 100.0); };
    Dsp::FilterDesign<Dsp::RBJ::Design::BandShelf, 1> bell;
    bell.setParams(Dsp::Params{{kRate, drifted(1000.0), drifted(6.0), eqBandShapes::qToBandwidth(drifted(2.0))}});
    for (double f : {500.0, 1000.0, 1300.0, 3000.0})
      EXPECT_NEAR(band->GetMagAtFreq(f, false), std::abs(bell.response(f / kRate)), 1e-9)
        << "seed " << c.seed << ", " << f << " Hz";
  }
}

TEST(EqBand, QMapsOntoBandwidthOctaves)
{
  EXPECT_NEAR(eqBandShapes::qToBandwidth(0.707), 1.585, 5e-4);
  EXPECT_NEAR(eqBandShapes::qToBandwidth(1.0), 1.142, 5e-4);
  EXPECT_NEAR(eqBandShapes::qToBandwidth(3.0 * 0.707), 0.531, 5e-4);

  auto band = makeBand(eqBand::kFilterBandPass, 2000, 0.0, 0.707);
  Dsp::FilterDesign<Dsp::RBJ::Design::BandPass2, 1> bandPass;
  bandPass.setParams(Dsp::Params{{kRate, 2000.0, eqBandShapes::qToBandwidth(3.0 * 0.707)}});
  for (double f : {500.0, 2000.0, 7000.0})
    EXPECT_NEAR(band->GetMagAtFreq(f, false), std::abs(bandPass.response(f / kRate)), 1e-12);
}

struct ShapeSetting
{
  double gainDB;
  double q;
};

// Every shape: a steady sine through Process comes out at the level GetMagAtFreq reports.
class EqBandShapeTest : public testing::TestWithParam<int>
{
};

TEST_P(EqBandShapeTest, AudioLevelMatchesTheReportedResponse)
{
  const int type = GetParam();
  for (const ShapeSetting setting : {ShapeSetting{6.0, 2.0}, ShapeSetting{-9.0, 0.5}})
    for (double tone : {600.0, 1500.0})
    {
      auto band = makeBand(type, 1000, setting.gainDB, setting.q);
      StereoBuffer buffer(24000);
      buffer.fillSine(tone, kRate);
      kl::test::processInBlocks(*band, buffer, 512);
      const double expected = dB(band->GetMagAtFreq(tone, false));
      EXPECT_NEAR(dB(amplitudeAt(buffer.left, tone, 40)), expected, 0.01) << "tone " << tone;
      EXPECT_NEAR(dB(amplitudeAt(buffer.right, tone, 40)), expected, 0.01) << "tone " << tone;
    }
}

std::string shapeName(const testing::TestParamInfo<int>& info)
{
  static const char* const names[kNumShapes] = {
    "LPReso", "LP6", "LP12", "LP18", "LP24", "HPReso", "HP6", "HP12", "HP18", "HP24", "Bell",
    "LSReso", "LowShelf", "HSReso", "HighShelf", "BandPass", "Notch", "LP48", "HP48", "AllPass", "Tilt"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(AllShapes, EqBandShapeTest, testing::Range(0, kNumShapes), shapeName);

// The drawn curve must be what is heard, also where the band's settings took a detour.
TEST(EqBand, AudioLevelMatchesTheReportedResponseAfterDetours)
{
  const auto levelMatches = [](eqBand& band, double tone) {
    StereoBuffer buffer(24000);
    buffer.fillSine(tone, kRate);
    kl::test::processInBlocks(band, buffer, 512);
    EXPECT_NEAR(dB(amplitudeAt(buffer.left, tone, 40)), dB(band.GetMagAtFreq(tone, false)), 0.01) << tone;
  };
  // Through Tilt and back, heard in between: the Bell plays its own Q again, the one drawn.
  auto bell = makeBand(eqBand::kFilterBell, 1000, 6.0, 4.0);
  levelMatches(*bell, 1500.0);
  const double before = bell->GetMagAtFreq(1500.0, false);
  bell->SetType(eqBand::kFilterTilt);
  levelMatches(*bell, 1500.0);
  bell->SetType(eqBand::kFilterBell);
  levelMatches(*bell, 1500.0);
  EXPECT_EQ(bell->GetMagAtFreq(1500.0, false), before);

  // Tilt with analog emulation on a loud signal: its slope drifts by the deviation only.
  auto tilt = makeBand(eqBand::kFilterTilt, 1000, 12.0, 0.707);
  tilt->EnableAnalogEmulation(true);
  levelMatches(*tilt, 1500.0);
}

TEST(EqBand, ResponseFollowsSettingsAtOnce)
{
  auto band = makeBand(eqBand::kFilterLP12, 1000, 4.0, 2.0);
  band->SetFreq(3000);
  band->SetType(eqBand::kFilterBell);
  const auto reference = makeBand(eqBand::kFilterBell, 3000, 4.0, 2.0);
  for (double f : {300.0, 3000.0, 9000.0})
    EXPECT_EQ(band->GetMagAtFreq(f, false), reference->GetMagAtFreq(f, false));
  EXPECT_NEAR(dB(band->GetMagAtFreq(3000.0, false)), 4.0, 1e-9);
}

TEST(EqBand, AudioGlidesOverTheTransitionToTheNewSetting)
{
  // Settled bands: the first use of a shape glides from the design defaults.
  auto settled = [](int freq) {
    auto band = makeBand(eqBand::kFilterLP12, freq, 0.0, 0.707);
    StereoBuffer silence(4096);
    kl::test::processInBlocks(*band, silence, 512);
    return band;
  };
  auto impulseAfter = [](eqBand& band, int silentFrames) {
    StereoBuffer silence(silentFrames);
    kl::test::processInBlocks(band, silence, 256);
    StereoBuffer probe(64);
    probe.left[0] = 1.0;
    band.Process(probe.channels(), 64);
    return probe.left;
  };
  const auto target = impulseAfter(*settled(3000), 0);
  auto early = settled(1000);
  early->SetFreq(3000);
  EXPECT_NE(impulseAfter(*early, 511), target);
  auto late = settled(1000);
  late->SetFreq(3000);
  EXPECT_EQ(impulseAfter(*late, 1024), target);
}

} // namespace

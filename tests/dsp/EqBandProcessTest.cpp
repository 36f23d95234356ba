/*
 * Drives one EQ band through its public setters and Process, and checks the audio and magnitude
 * answers it gives back. Each test builds a band with makeBand, fills a StereoBuffer with seeded
 * noise, a sine or silence, and runs it through processInBlocks or a single Process call. Covered
 * are mute, the saturation curve, mono and mid/side routing, listening through the filter, the
 * batch and single magnitude queries, dynamic gain, recovery from non-finite samples, and analog
 * emulation. A parameterised suite repeats extreme settings for every shape over six rates and
 * three modes.
 */
#include "EqBandTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>


namespace
{
using namespace kl::test;

constexpr int kRate = 48000;
constexpr int kNumShapes = 21;

// Every test band is enabled and stereo; the setters run before any audio, so the first processed
// block starts the glide towards these settings.
std::unique_ptr<eqBand> makeBand(eqBand::EFilterType type, int freq, double gainDB, double q, int rate = kRate)
{
  auto band = std::make_unique<eqBand>();
  band->SetSampleRate(rate);
  band->SetNumChans(2);
  band->Enable(true);
  band->SetType(type);
  band->SetFreq(freq);
  band->SetGainDB(gainDB);
  band->SetQ(q);
  return band;
}

// The fixed seed makes each call with the same arguments return identical buffers; one later test
// relies on this to regenerate its input for comparison.
StereoBuffer noise(int frames, double amplitude, unsigned seed = 1)
{
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
  StereoBuffer buffer(frames);
  for (std::size_t i = 0; i < buffer.left.size(); ++i)
  {
    buffer.left[i] = uniform(generator);
    buffer.right[i] = uniform(generator);
  }
  return buffer;
}

// Returns false at the first NaN or infinity in either channel.
bool allFinite(const StereoBuffer& buffer)
{
  for (const auto* channel : {&buffer.left, &buffer.right})
    for (double x : *channel)
      if (!std::isfinite(x))
        return false;
  return true;
}

// Mute must win over saturation, analog drift and dynamic gain, even with input reaching ±2.
TEST(EqBandProcess, MutedBandPassesItsInputBitExact)
{
  auto band = makeBand(eqBand::kFilterBell, 1000, 12.0, 2.0);
  band->EnableSaturation(true);
  band->SetSaturationAmount(8.0);
  band->EnableAnalogEmulation(true);
  band->EnableDynamic(true);
  band->SetMute(true);
  StereoBuffer buffer = noise(4096, 2.0);
  const StereoBuffer input = buffer;
  processInBlocks(*band, buffer, 512);
  EXPECT_EQ(buffer.left, input.left);
  EXPECT_EQ(buffer.right, input.right);
}

TEST(EqBandProcess, SaturationCurve)
{
  struct Case
  {
    double amount;
    double input;
    double output;
  };
  // The expected values follow tanh(x·0.125893·amount)/amount/0.125893: small inputs pass almost
  // unchanged, and the ceiling is 1/(0.125893·amount), so 1000 at amount 1 gives 7.94325 and
  // amount 10 shrinks 1 to 0.67579.
  for (const Case c : {Case{1.0, 0.01, 0.0099999}, Case{1.0, 1.0, 0.99475}, Case{1.0, 10.0, 6.7579},
                       Case{1.0, 1000.0, 7.94325}, Case{10.0, 1.0, 0.67579}})
  {
    // A Bell at 0 dB passes the signal once its first glide is over.
    auto band = makeBand(eqBand::kFilterBell, 1000, 0.0, 0.707);
    // Without this silent run the band would still be gliding and would add its own filtering to
    // the single test sample.
    StereoBuffer settle(2048);
    processInBlocks(*band, settle, 512);
    band->EnableSaturation(true);
    band->SetSaturationAmount(c.amount);
    StereoBuffer sample(1);
    sample.left[0] = c.input;
    // Negating the right channel checks that the curve is odd and that both channels are saturated
    // alike.
    sample.right[0] = -c.input;
    band->Process(sample.channels(), 1);
    EXPECT_NEAR(sample.left[0], c.output, 5e-5) << c.amount << " " << c.input;
    EXPECT_NEAR(sample.right[0], -c.output, 5e-5);
  }
}

// The band saturates a whole block at once; every sample stays within a few ulps of the curve
// taken with the library's scalar tanh on the output of the same band without saturation.
TEST(EqBandProcess, SaturationMatchesTheScalarTanh)
{
  // Matches the drive inside the band's curve, so a saturated input x maps to
  // tanh(x·kDrive·amount)/amount/kDrive.
  constexpr double kDrive = 0.125893;
  struct Case
  {
    double amount;
    double level;
    int block;
    int numChans;
    eqBand::ESource source;
  };
  // The block sizes are chosen to mix 1, odd and power-of-two lengths, so the whole-block
  // saturation must also handle remainders and single frames; the last case runs the side source.
  const Case cases[] = {{1.0, 0.01, 512, 2, eqBand::kSourceStereo}, {3.0, 1.0, 333, 2, eqBand::kSourceStereo},
                        {10.0, 30.0, 1, 2, eqBand::kSourceStereo}, {1.0, 4.0, 129, 1, eqBand::kSourceStereo},
                        {5.5, 2.0, 512, 2, eqBand::kSourceSide}};
  for (const Case& c : cases)
  {
    auto plain = makeBand(eqBand::kFilterLowShelf, 120, 2.5, 0.707);
    auto saturated = makeBand(eqBand::kFilterLowShelf, 120, 2.5, 0.707);
    saturated->EnableSaturation(true);
    saturated->SetSaturationAmount(c.amount);
    for (eqBand* band : {plain.get(), saturated.get()})
    {
      band->SetNumChans(c.numChans);
      band->SetSource(c.source);
    }
    StereoBuffer expected = noise(3000, c.level);
    // The curve's edges: zero, tiny values, both signs far into saturation.
    const double edges[] = {0.0, -0.0, 1e-300, -1e-20, 3e-9, 4e3, -4e3};
    // The first seven left samples are replaced before filtering, so these edge values enter the
    // low shelf rather than the curve directly.
    for (std::size_t i = 0; i < std::size(edges); ++i)
      expected.left[i] = edges[i];
    StereoBuffer buffer = expected;
    // After this call expected holds the unsaturated band's output, which is the input the
    // reference curve is applied to.
    processInBlocks(*plain, expected, c.block);
    processInBlocks(*saturated, buffer, c.block);
    for (int ch = 0; ch < c.numChans; ++ch)
    {
      const auto& want = ch == 0 ? expected.left : expected.right;
      const auto& got = ch == 0 ? buffer.left : buffer.right;
      for (std::size_t i = 0; i < want.size(); ++i)
      {
        const double curve = std::tanh(want[i] * kDrive * c.amount) / c.amount / kDrive;
        // The tolerance scales with the curve, so a curve value of zero demands a zero result.
        ASSERT_NEAR(got[i], curve, 1e-12 * std::abs(curve)) << "amount " << c.amount << " frame " << i;
      }
    }
    // A mono band leaves the right buffer alone, so both copies still hold the original noise.
    if (c.numChans == 1)
    {
      EXPECT_EQ(buffer.right, expected.right);
    }
  }
}

// The low-pass at 500 Hz changes the left noise, showing the band did run, for each of the three
// sources.
TEST(EqBandProcess, MonoBandTouchesOnlyChannelZero)
{
  for (auto source : {eqBand::kSourceStereo, eqBand::kSourceMid, eqBand::kSourceSide})
  {
    auto band = makeBand(eqBand::kFilterLP12, 500, 0.0, 0.707);
    band->SetNumChans(1);
    band->SetSource(source);
    band->EnableSaturation(true);
    StereoBuffer buffer = noise(1024, 1.0);
    const StereoBuffer input = buffer;
    // Only one channel pointer exists: a mono host hands over one buffer.
    double* mono[] = {buffer.left.data()};
    band->Process(mono, 1024);
    EXPECT_NE(buffer.left, input.left);
    EXPECT_EQ(buffer.right, input.right);
  }
}

// Identical input on both channels stays identical only if each channel keeps separate filter
// state.
TEST(EqBandProcess, StereoChannelsUseTheirOwnFilters)
{
  auto band = makeBand(eqBand::kFilterHP24, 800, 0.0, 0.707);
  StereoBuffer buffer = noise(4096, 1.0);
  buffer.right = buffer.left;
  // Blocks of 333 do not divide 4096, so the last block holds 100 frames.
  processInBlocks(*band, buffer, 333);
  EXPECT_EQ(buffer.left, buffer.right);
}

TEST(EqBandProcess, SideSourceWhileListeningFeedsBothOutputs)
{
  auto band = makeBand(eqBand::kFilterBell, 1000, 6.0, 1.0);
  band->SetSource(eqBand::kSourceSide);
  band->SetHearOnlyFilter(true);
  StereoBuffer buffer = noise(2048, 1.0);
  processInBlocks(*band, buffer, 512);
  // While listening with the side source, the filtered side signal is written to both outputs, so
  // left and right end up equal.
  EXPECT_EQ(buffer.left, buffer.right);

  // Mid/side without listening: a mid-only signal is untouched by a side band.
  auto sideBand = makeBand(eqBand::kFilterLP12, 200, 0.0, 0.707);
  sideBand->SetSource(eqBand::kSourceSide);
  StereoBuffer mid = noise(2048, 0.5);
  // Equal channels mean the side component is zero, so a side-only band has nothing to change.
  mid.right = mid.left;
  const StereoBuffer input = mid;
  processInBlocks(*sideBand, mid, 512);
  for (std::size_t i = 0; i < mid.left.size(); ++i)
    ASSERT_NEAR(mid.left[i], input.left[i], 1e-15);
}

TEST(EqBandProcess, TiltPivotsAroundItsFrequencyAndListensThroughAPassFilter)
{
  auto tilt = makeBand(eqBand::kFilterTilt, 1000, 6.0, 0.707);
  // At 0 Hz and at 24000 Hz, half of 48000, the tilt reaches half the set gain: pow(10, -6/40) is
  // -3 dB, the other end +3 dB.
  EXPECT_NEAR(tilt->GetMagAtFreq(0.0, false), std::pow(10.0, -6.0 / 40.0), 1e-12);
  EXPECT_NEAR(tilt->GetMagAtFreq(24000.0, false), std::pow(10.0, 6.0 / 40.0), 1e-12);

  // While listening, a positive gain is heard through the high-pass, otherwise (0 dB included)
  // the low-pass.
  for (double gain : {6.0, 0.0, -6.0})
  {
    auto band = makeBand(eqBand::kFilterTilt, 1000, gain, 0.707);
    band->SetHearOnlyFilter(true);
    StereoBuffer buffer(24000);
    buffer.fillSine(50.0, kRate);
    processInBlocks(*band, buffer, 512);
    double peak = 0.0;
    // Only the second half, from frame 12000, is measured, after the glide and filter transients
    // have died away.
    for (std::size_t i = 12000; i < buffer.left.size(); ++i)
      peak = std::max(peak, std::abs(buffer.left[i]));
    // A 50 Hz tone lies far below the 1000 Hz pivot, so the high-pass nearly removes it and the
    // low-pass keeps it at full level.
    if (gain > 0.0)
      EXPECT_LT(peak, 0.02);
    else
      EXPECT_NEAR(peak, 1.0, 0.02);
  }
}

TEST(EqBandProcess, SoloedShapeAfterTiltListensAtTheCurrentFrequency)
{
  auto band = makeBand(eqBand::kFilterBell, 1000, 6.0, 1.0);
  band->SetHearOnlyFilter(true);
  // The Bell is heard first at 1000 Hz; the frequency then moves to 4000 Hz while Tilt is
  // selected, and Bell is selected again, so the check shows the Bell's listening filter followed
  // the move.
  StereoBuffer settle(4096);
  processInBlocks(*band, settle, 512);
  band->SetType(eqBand::kFilterTilt);
  band->SetFreq(4000);
  processInBlocks(*band, settle, 512);
  band->SetType(eqBand::kFilterBell);
  const auto heardPeak = [&](double tone) {
    StereoBuffer buffer(24000);
    buffer.fillSine(tone, kRate);
    processInBlocks(*band, buffer, 512);
    double peak = 0.0;
    for (std::size_t i = 12000; i < buffer.left.size(); ++i)
      peak = std::max(peak, std::abs(buffer.left[i]));
    return peak;
  };
  // The Bell is heard through its band-pass, whose peak passes at 0 dB.
  EXPECT_NEAR(heardPeak(4000.0), 1.0, 1e-3);

  // And back to Tilt: a boost is heard through its high-pass, of Q 0.3 at the cut-off.
  band->SetFreq(300);
  processInBlocks(*band, settle, 512);
  band->SetType(eqBand::kFilterTilt);
  // A second-order high-pass at its cut-off has a magnitude equal to its Q, hence 0.3.
  EXPECT_NEAR(heardPeak(300.0), 0.3, 1e-3);
}

// The drawn curve asks for a whole column of frequencies at once; each answer must be the one a
// single question gives, for every shape, with and without the dynamic response.
TEST(EqBandProcess, ResponseAtManyFrequenciesMatchesOneAtATime)
{
  std::vector<double> freqs;
  // Geometric steps of 1.37 from 10 Hz give 25 frequencies below 24000 Hz.
  for (double f = 10.0; f < 24000.0; f *= 1.37)
    freqs.push_back(f);
  std::vector<double> mags(freqs.size());
  for (int shape = 0; shape < kNumShapes; ++shape)
  {
    // Dynamic mode is switched on once, and the last argument of each query selects the static or
    // dynamic response.
    auto band = makeBand(static_cast<eqBand::EFilterType>(shape), 900, 7.5, 2.0);
    band->EnableDynamic(true);
    for (const bool dynamic : {false, true})
    {
      band->GetMagsAtFreqs(freqs.data(), mags.data(), static_cast<int>(freqs.size()), dynamic);
      for (std::size_t i = 0; i < freqs.size(); ++i)
        ASSERT_EQ(mags[i], band->GetMagAtFreq(freqs[i], dynamic)) << "shape " << shape << " at " << freqs[i] << " Hz";
    }
  }
  // A disabled band reports unity gain at every frequency.
  auto off = makeBand(eqBand::kFilterBell, 900, 7.5, 2.0);
  off->Enable(false);
  off->GetMagsAtFreqs(freqs.data(), mags.data(), static_cast<int>(freqs.size()), false);
  for (double mag : mags)
    EXPECT_EQ(mag, 1.0);
}

TEST(EqBandProcess, DynamicGainFollowsTheSignRule)
{
  struct Case
  {
    double gainDB;
    double tone;
    double expectedDB;
  };
  // A 100 Hz tone hardly reaches an 8 kHz band: a cut stays off, a boost goes full.
  // An 8 kHz tone fills the band: an 18 dB cut acts in full.
  for (const Case c : {Case{-6.0, 100.0, 0.0}, Case{6.0, 100.0, 6.0}, Case{-18.0, 8000.0, -18.0}})
  {
    auto band = makeBand(eqBand::kFilterBell, 8000, c.gainDB, 0.707);
    band->EnableDynamic(true);
    StereoBuffer buffer(48000);
    buffer.fillSine(c.tone, kRate, 0.5);
    processInBlocks(*band, buffer, 512);
    // With false the magnitude follows the gain the dynamic mode has reached; with true it shows
    // the full set gain.
    EXPECT_NEAR(20.0 * std::log10(band->GetMagAtFreq(8000.0, false)), c.expectedDB, 1e-6) << c.gainDB;
    EXPECT_NEAR(20.0 * std::log10(band->GetMagAtFreq(8000.0, true)), c.gainDB, 1e-6);
  }
}

// Dynamic mode works its gain out afresh for every block; a block of no frames brings it to 0.
TEST(EqBandProcess, EmptyBlockClearsTheDynamicGain)
{
  auto band = makeBand(eqBand::kFilterBell, 8000, 6.0, 0.707);
  band->EnableDynamic(true);
  StereoBuffer buffer(4800);
  buffer.fillSine(100.0, kRate, 0.5);
  // A 100 Hz tone against an 8 kHz boost drives the dynamic gain to the full 6 dB, as the
  // assertion below confirms.
  processInBlocks(*band, buffer, 512);
  ASSERT_NEAR(20.0 * std::log10(band->GetMagAtFreq(8000.0, false)), 6.0, 1e-6);
  band->Process(buffer.channels(), 0);
  // Exactly 1.0 means the gain is back at 0 dB.
  EXPECT_EQ(band->GetMagAtFreq(8000.0, false), 1.0);
}

TEST(EqBandProcess, DynamicResponseStaysFiniteAtASideChainZero)
{
  auto band = makeBand(eqBand::kFilterNotch, 1000, -6.0, 0.707);
  band->EnableDynamic(true);
  const double magnitude = band->GetMagAtFreq(1000.0, true);
  EXPECT_TRUE(std::isfinite(magnitude));
  // At the notch centre the dynamic response is at least 1e5, that is 100 dB, yet still finite.
  EXPECT_GE(magnitude, 1e5);
  auto lowPass = makeBand(eqBand::kFilterLP24, 1000, -6.0, 0.707);
  lowPass->EnableDynamic(true);
  // 24000 Hz is the Nyquist frequency at the default rate.
  EXPECT_TRUE(std::isfinite(lowPass->GetMagAtFreq(24000.0, true)));
}

TEST(EqBandProcess, BlocksLongerThanTheSideChainBufferAreProcessedWhole)
{
  auto band = makeBand(eqBand::kFilterLowShelf, 300, -9.0, 0.707);
  band->EnableDynamic(true);
  band->EnableAnalogEmulation(true);
  StereoBuffer buffer = noise(20000, 0.8);
  // The whole 20000 frames go to one Process call, not split into blocks.
  band->Process(buffer.channels(), 20000);
  EXPECT_TRUE(allFinite(buffer));
  // The far end of the block is filtered too: a mute-free band changes it.
  const StereoBuffer input = noise(20000, 0.8);
  EXPECT_NE(buffer.left.back(), input.left.back());
}

TEST(EqBandProcess, NonFiniteSamplesDoNotPoisonTheBand)
{
  // The first pass runs plain, the second with both dynamic gain and analog drift switched on.
  for (bool modes : {false, true})
  {
    auto band = makeBand(eqBand::kFilterBell, 2000, 9.0, 1.0);
    band->EnableDynamic(modes);
    band->EnableAnalogEmulation(modes);
    StereoBuffer bad = noise(512, 0.5);
    // The NaN and the infinity sit in different channels and at different frames.
    bad.left[100] = std::numeric_limits<double>::quiet_NaN();
    bad.right[200] = std::numeric_limits<double>::infinity();
    band->Process(bad.channels(), 512);
    // Seed 2 gives fresh noise unrelated to the bad block.
    StereoBuffer good = noise(4096, 0.5, 2);
    processInBlocks(*band, good, 512);
    EXPECT_TRUE(allFinite(good)) << modes;
    EXPECT_TRUE(std::isfinite(band->GetMagAtFreq(2000.0, false)));
  }
}

TEST(EqBandProcess, AnalogEmulationShiftsSettingsAndReturnsExactly)
{
  auto band = makeBand(eqBand::kFilterBell, 1000, 6.0, 2.0);
  const double plain = band->GetMagAtFreq(1300.0, false);
  band->EnableAnalogEmulation(true);
  const double drifted = band->GetMagAtFreq(1300.0, false);
  band->EnableAnalogEmulation(false);
  // Exact equality: switching analog emulation off restores the undrifted design bit for bit.
  EXPECT_EQ(band->GetMagAtFreq(1300.0, false), plain);
  // Deviations lie in 0 to 5 %: the drifted curve differs unless the draw was exactly 0.
  EXPECT_GE(drifted, plain);

  // Audio: switching on and straight off again leaves the filters on the exact settings.
  auto reference = makeBand(eqBand::kFilterBell, 1000, 6.0, 2.0);
  band->EnableAnalogEmulation(true);
  StereoBuffer warm = noise(2048, 0.5);
  processInBlocks(*band, warm, 512);
  band->EnableAnalogEmulation(false);
  StereoBuffer settle(2048);
  processInBlocks(*band, settle, 512);
  // Both bands run through the settle buffer so that the glides after the last change end before
  // the comparison; 1e-9 allows for their filter state differing after the noisy warm-up.
  processInBlocks(*reference, settle, 512);
  StereoBuffer a = noise(1024, 0.5, 3), b = a;
  band->Process(a.channels(), 1024);
  reference->Process(b.channels(), 1024);
  for (std::size_t i = 0; i < a.left.size(); ++i)
    ASSERT_NEAR(a.left[i], b.left[i], 1e-9);
}

// Every shape at the edges of its settings, at every processing rate, with and without
// the modes that move the designs: the output stays finite.
struct SweepCase
{
  // Mode 0 is plain, 1 enables analog emulation and dynamic gain with noise four times louder, 2
  // listens to the filter only.
  int rate;
  int mode;
};

// Lets Google Test print a failing parameter as its rate and mode.
void PrintTo(const SweepCase& c, std::ostream* os)
{
  *os << c.rate << " Hz, mode " << c.mode;
}

class EqBandStabilityTest : public testing::TestWithParam<SweepCase>
{
};

TEST_P(EqBandStabilityTest, ExtremeSettingsGiveFiniteOutput)
{
  const auto [rate, mode] = GetParam();
  const StereoBuffer loud = noise(3072, mode == 1 ? 4.0 : 1.0);
  // Twenty-one shapes, two frequencies, two gains and two Q values give 168 bands per parameter.
  for (int type = 0; type < kNumShapes; ++type)
    for (int freq : {20, 20000})
      for (double gainDB : {-18.0, 18.0})
        for (double q : {0.1, 8.0})
        {
          auto band = makeBand(static_cast<eqBand::EFilterType>(type), freq, gainDB, q, rate);
          band->EnableAnalogEmulation(mode == 1);
          band->EnableDynamic(mode == 1);
          band->SetHearOnlyFilter(mode == 2);
          StereoBuffer buffer = loud;
          processInBlocks(*band, buffer, 512);
          ASSERT_TRUE(allFinite(buffer)) << "shape " << type << " f " << freq << " g " << gainDB << " q " << q;
          for (double f : {20.0, 1000.0, 20000.0})
          {
            ASSERT_TRUE(std::isfinite(band->GetMagAtFreq(f, false))) << "shape " << type;
            ASSERT_TRUE(std::isfinite(band->GetMagAtFreq(f, true))) << "shape " << type;
          }
        }
}

// Six rates times three modes give 18 parameter sets.
std::vector<SweepCase> sweepCases()
{
  std::vector<SweepCase> cases;
  for (int rate : {32000, 44100, 88200, 176400, 192000, 384000})
    for (int mode : {0, 1, 2})
      cases.push_back({rate, mode});
  return cases;
}

std::string sweepName(const testing::TestParamInfo<SweepCase>& info)
{
  static const char* const modes[] = {"Plain", "AnalogDynamic", "Listening"};
  // The mode index picks its name, so 44100 with mode 1 becomes 44100AnalogDynamic.
  return std::to_string(info.param.rate) + modes[info.param.mode];
}

INSTANTIATE_TEST_SUITE_P(RatesAndModes, EqBandStabilityTest, testing::ValuesIn(sweepCases()), sweepName);

} // namespace

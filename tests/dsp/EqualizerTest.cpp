/*
 * Tests the equalizer: its starting bands, that process matches running its enabled bands one
 * after another, how setSampleRate and setNumChans reach the bands, and what addBand and
 * removeBand do to rates and band pointers. Response checks compare against closed-form magnitudes
 * of bilinear Butterworth filters.
 */
#include "EqBandTestSupport.h"

#include "dsp/equalizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>


namespace
{
using namespace kl::test;

// Left is a sine whose phase grows with i squared, so its frequency rises; right is a cosine of
// fixed frequency. The two channels therefore differ.
StereoBuffer chirpish(int frames)
{
  StereoBuffer buffer(frames);
  for (int i = 0; i < frames; ++i)
  {
    buffer.left[static_cast<std::size_t>(i)] = std::sin(0.001 * i * i / 100.0);
    buffer.right[static_cast<std::size_t>(i)] = std::cos(0.37 * i);
  }
  return buffer;
}

void configure(eqBand& band, eqBand::EFilterType type, int freq, double gainDB)
{
  band.SetType(type);
  band.SetFreq(freq);
  band.SetGainDB(gainDB);
  band.SetQ(1.0);
}

TEST(Equalizer, StartsWithDisabledBellBands)
{
  equalizer eq(6);
  for (int i = 0; i < 6; ++i)
  {
    eqBand* band = eq.getBand(i);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->GetType(), eqBand::kFilterBell);
    EXPECT_FALSE(band->IsEnabled());
    band->Enable(true);
    configure(*band, eqBand::kFilterLP12, 1000, 0.0);
    // The bands run at 44100 Hz until told otherwise.
    const double ratio = std::tan(std::numbers::pi * 5000.0 / 44100.0) / std::tan(std::numbers::pi * 1000.0 / 44100.0);
    // An LP12 at 1000 Hz is checked as a second-order Butterworth, |H| = 1/sqrt(1 + r^4), with r
    // the ratio of the prewarped tangents.
    EXPECT_NEAR(band->GetMagAtFreq(5000.0, false), std::sqrt(1.0 / (1.0 + std::pow(ratio, 4.0))), 1e-12);
  }
}

TEST(Equalizer, RunsEnabledBandsInSeriesAndSkipsTheOthers)
{
  equalizer eq(3);
  eq.setSampleRate(48000);
  configure(*eq.getBand(0), eqBand::kFilterHP12, 200, 0.0);
  configure(*eq.getBand(1), eqBand::kFilterBell, 3000, 18.0);
  configure(*eq.getBand(2), eqBand::kFilterLowShelf, 500, -6.0);
  eq.getBand(0)->Enable(true);
  eq.getBand(2)->Enable(true);

  // Stand-alone copies of bands 0 and 2. Band 1 stays disabled in the equalizer, so both paths
  // must match exactly.
  eqBand first, last;
  for (auto [band, type, freq, gain] : {std::tuple{&first, eqBand::kFilterHP12, 200, 0.0},
                                        std::tuple{&last, eqBand::kFilterLowShelf, 500, -6.0}})
  {
    band->SetSampleRate(48000);
    band->Enable(true);
    configure(*band, type, freq, gain);
  }

  // One block through the equalizer, and the same block through the two lone bands.
  const auto processBoth = [&] {
    std::pair<StereoBuffer, StereoBuffer> out{chirpish(3000), chirpish(3000)};
    eq.process(out.first.channels(), 3000);
    first.Process(out.second.channels(), 3000);
    // The two lone bands filter the same buffer in place, first then last, giving the series
    // result.
    last.Process(out.second.channels(), 3000);
    return out;
  };
  const auto [chained, separate] = processBoth();
  EXPECT_EQ(chained.left, separate.left);
  EXPECT_EQ(chained.right, separate.right);

  // Turning band 1 on brings its boost into the next block.
  eq.getBand(1)->Enable(true);
  const auto [withBoost, without] = processBoth();
  // first and last are unchanged, so any difference comes from band 1's 18 dB bell at 3000 Hz.
  EXPECT_NE(withBoost.left, without.left);
}

TEST(Equalizer, SampleRateResendsTheChannelCount)
{
  equalizer eq(1);
  eqBand& band = *eq.getBand(0);
  band.Enable(true);
  configure(band, eqBand::kFilterLP24, 300, 0.0);
  eq.setNumChans(1);
  band.SetNumChans(2);
  // The equalizer knows one channel while the band was set to two directly. The test requires
  // setSampleRate to pass the equalizer's count back to the band, so only the left channel is
  // filtered and the right comes out unchanged.
  eq.setSampleRate(48000);
  StereoBuffer buffer = chirpish(1024);
  const StereoBuffer input = buffer;
  eq.process(buffer.channels(), 1024);
  EXPECT_NE(buffer.left, input.left);
  EXPECT_EQ(buffer.right, input.right);
}

TEST(Equalizer, AddedBandsTakeTheRateAndRemovalShiftsTheRest)
{
  equalizer eq(2);
  eqBand* second = eq.getBand(1);
  eq.setSampleRate(96000);
  eq.addBand();
  eqBand& added = *eq.getBand(2);
  added.Enable(true);
  configure(added, eqBand::kFilterLP6, 1000, 0.0);
  // The rate was set before addBand, so the added LP6 must use 96 kHz: a first-order Butterworth
  // with |H| = 1/sqrt(1 + r^2).
  const double ratio = std::tan(std::numbers::pi * 5000.0 / 96000.0) / std::tan(std::numbers::pi * 1000.0 / 96000.0);
  EXPECT_NEAR(added.GetMagAtFreq(5000.0, false), std::sqrt(1.0 / (1.0 + ratio * ratio)), 1e-12);
  // Removing index 0 shifts the later bands down without moving them, so pointers taken earlier
  // still match.
  eq.removeBand(0);
  EXPECT_EQ(eq.getBand(0), second);
  EXPECT_EQ(eq.getBand(1), &added);
}

} // namespace

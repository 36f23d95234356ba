/*
 * Checks that equalizer::process gives the same bits as calling each enabled band's own Process in
 * index order. Two equalizers are built the same way after the same std::rand seed. One runs
 * process, the other the bands in series, with identical edits before each block. A table of
 * settings covers the shapes, many sections, tilt, solo and mute, the extra modes, edits during
 * playback and mono. Each setting runs over a list of block sizes that includes 1 and 0 frames. A
 * second test runs them again with NaN, infinity and the largest finite double in the input.
 */
#include "EqBandTestSupport.h"

#include "dsp/equalizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace kl::test;

// The highest band frequency used below, 100 + 900 * 20 = 18100 Hz, lies well under this rate's 96
// kHz Nyquist.
constexpr int kRate = 192000;

// The equalizer runs bands that are steady filters side by side, frame by frame. Whatever it
// does, its output must be, to the bit, that of its enabled bands' own Process one after another.
struct Setting
{
  std::string name;
  // How many bands the equalizer is built with, and how many processBandsInSeries walks.
  int numBands;
  int numChans;
  // Runs once right after construction, before the first block.
  std::function<void(equalizer&)> configure;
  // Called before block k of both equalizers, for edits while the audio runs.
  std::function<void(equalizer&, int)> beforeBlock = [](equalizer&, int) {};
};

void setBand(eqBand& band, eqBand::EFilterType type, int freq, double gainDB, double q)
{
  band.Enable(true);
  band.SetType(type);
  band.SetFreq(freq);
  band.SetGainDB(gainDB);
  band.SetQ(q);
}

// Six bands of the usual kinds, each channel filtered by its own objects.
void sixBands(equalizer& eq)
{
  // Band b gets 60 + 2000b Hz, 6 - 2.5b dB and Q 0.7 + 0.4b. For example, band 5 is an LP24 at
  // 10060 Hz with gain -6.5 and Q 2.7.
  const eqBand::EFilterType shapes[] = {eqBand::kFilterHP12, eqBand::kFilterLowShelf, eqBand::kFilterBell,
                                        eqBand::kFilterNotch,  eqBand::kFilterHighShelf, eqBand::kFilterLP24};
  for (int b = 0; b < 6; ++b)
    setBand(*eq.getBand(b), shapes[b], 60 + 2000 * b, 6.0 - 2.5 * b, 0.7 + 0.4 * b);
}

// Mutes every band except soloed and turns on hear-only-filter for that one. Only the first six
// bands are touched.
void solo(equalizer& eq, int soloed)
{
  for (int b = 0; b < 6; ++b)
  {
    eq.getBand(b)->SetMute(b != soloed);
    eq.getBand(b)->SetHearOnlyFilter(b == soloed);
  }
}

std::vector<Setting> settings()
{
  std::vector<Setting> table;
  table.push_back({"six steady bands", 6, 2, sixBands});
  // Band b takes shape b, so each of the 21 shapes appears once, at 100 + 900b Hz. Gains alternate
  // between -5 and +4 dB.
  table.push_back({"every shape, one band each", 21, 2, [](equalizer& eq) {
                     for (int b = 0; b < 21; ++b)
                       setBand(*eq.getBand(b), static_cast<eqBand::EFilterType>(b), 100 + 900 * b, b % 2 ? 4.0 : -5.0, 0.5 + 0.2 * b);
                   }});
  // Ten bands alternating HP48 and LP48, from 20 to 380 Hz.
  table.push_back({"more sections than run side by side at once", 10, 2, [](equalizer& eq) {
                     for (int b = 0; b < 10; ++b)
                       setBand(*eq.getBand(b), b % 2 ? eqBand::kFilterLP48 : eqBand::kFilterHP48, 20 + 40 * b, 0.0, 1.0);
                   }});
  table.push_back({"tilt up and down between bells", 4, 2, [](equalizer& eq) {
                     setBand(*eq.getBand(0), eqBand::kFilterBell, 300, 5.0, 1.0);
                     setBand(*eq.getBand(1), eqBand::kFilterTilt, 1000, 6.0, 1.0);
                     setBand(*eq.getBand(2), eqBand::kFilterTilt, 5000, -4.0, 1.0);
                     setBand(*eq.getBand(3), eqBand::kFilterBell, 8000, -3.0, 2.0);
                   }});
  // One setting per tilt sign: band 3 of sixBands becomes a Tilt at 2000 Hz and is soloed.
  for (const double tiltGain : {6.0, -6.0})
    table.push_back({"soloed tilt, gain " + std::to_string(tiltGain), 6, 2, [tiltGain](equalizer& eq) {
                       sixBands(eq);
                       setBand(*eq.getBand(3), eqBand::kFilterTilt, 2000, tiltGain, 1.0);
                       solo(eq, 3);
                     }});
  // The solo moves to band 2 before block 2 and to band 5 before block 6. Before block 9 every
  // band is unmuted and leaves hear-only mode.
  table.push_back({"soloed bell, then solo moved and released", 6, 2, sixBands, [](equalizer& eq, int block) {
                     if (block == 2)
                       solo(eq, 2);
                     if (block == 6)
                       solo(eq, 5);
                     if (block == 9)
                       for (int b = 0; b < 6; ++b)
                       {
                         eq.getBand(b)->SetMute(false);
                         eq.getBand(b)->SetHearOnlyFilter(false);
                       }
                   }});
  table.push_back({"disabled and muted bands in between", 6, 2, [](equalizer& eq) {
                     sixBands(eq);
                     eq.getBand(1)->Enable(false);
                     eq.getBand(3)->SetMute(true);
                   }});
  // Bands 1 to 4 each turn on one mode (saturation, dynamic, analog emulation, side source); bands
  // 0 and 5 stay plain filters.
  table.push_back({"analog, dynamic, saturating and mid bands among steady ones", 6, 2, [](equalizer& eq) {
                     sixBands(eq);
                     eq.getBand(1)->EnableSaturation(true);
                     eq.getBand(1)->SetSaturationAmount(3.0);
                     eq.getBand(2)->EnableDynamic(true);
                     eq.getBand(3)->EnableAnalogEmulation(true);
                     eq.getBand(4)->SetSource(eqBand::kSourceSide);
                   }});
  // Before block k, band k % 6 moves to 500 + 300k Hz. Band 0 changes shape at block 3 and band 4
  // its gain at block 5. Band 2's analog emulation is on for blocks 4 to 6, and band 5's dynamic
  // mode only for block 8.
  table.push_back({"edits while playing: glides, a new shape, a switched mode", 6, 2, sixBands, [](equalizer& eq, int block) {
                     eq.getBand(block % 6)->SetFreq(500 + 300 * block);
                     if (block == 3)
                       eq.getBand(0)->SetType(eqBand::kFilterBandPass);
                     if (block == 5)
                       eq.getBand(4)->SetGainDB(-9.0);
                     eq.getBand(2)->EnableAnalogEmulation(block >= 4 && block < 7);
                     eq.getBand(5)->EnableDynamic(block == 8);
                   }});
  table.push_back({"mono", 6, 1, sixBands});
  return table;
}

// Left is uniform noise in [-0.8, 0.8]; right is a slow sine plus smaller noise. The fixed seed 7
// makes every Signal of the same length identical.
struct Signal
{
  explicit Signal(int frames) : buffer(frames)
  {
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> uniform(-0.8, 0.8);
    for (std::size_t i = 0; i < buffer.left.size(); ++i)
    {
      buffer.left[i] = uniform(generator);
      buffer.right[i] = 0.5 * std::sin(0.003 * static_cast<double>(i)) + 0.2 * uniform(generator);
    }
  }
  kl::test::StereoBuffer buffer;
};

// Analog drift differs per band from std::rand; both equalizers are made from the same seed.
std::unique_ptr<equalizer> makeEqualizer(const Setting& setting)
{
  std::srand(11);
  auto eq = std::make_unique<equalizer>(setting.numBands);
  eq->setSampleRate(kRate);
  eq->setNumChans(setting.numChans);
  setting.configure(*eq);
  return eq;
}

// The reference path: bands in index order, disabled ones skipped, each Process applied in place
// to the same channel pointers.
void processBandsInSeries(equalizer& eq, int numBands, double* const* channels, int nFrames)
{
  for (int b = 0; b < numBands; ++b)
    if (eq.getBand(b)->IsEnabled())
      eq.getBand(b)->Process(channels, nFrames);
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
  // memcmp compares bit patterns, so a NaN matches the same NaN bits and -0.0 differs from 0.0,
  // unlike ==.
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// signal arrives by value, so each call filters its own copy, and reference is copied from it
// before any processing. Both paths therefore start from the same samples.
void expectSameAsBandsInSeries(const Setting& setting, const std::vector<int>& blockSizes, Signal signal)
{
  auto fast = makeEqualizer(setting);
  auto plain = makeEqualizer(setting);
  Signal reference = signal;
  int start = 0;
  for (std::size_t k = 0; k < blockSizes.size(); ++k)
  {
    const int n = blockSizes[k];
    // Both equalizers get the same edit with the same block index before either one processes, so
    // their settings stay in step.
    setting.beforeBlock(*fast, static_cast<int>(k));
    setting.beforeBlock(*plain, static_cast<int>(k));
    double* block[] = {signal.buffer.left.data() + start, signal.buffer.right.data() + start};
    double* referenceBlock[] = {reference.buffer.left.data() + start, reference.buffer.right.data() + start};
    fast->process(block, n);
    processBandsInSeries(*plain, setting.numBands, referenceBlock, n);
    start += n;
  }
  EXPECT_TRUE(sameBits(signal.buffer.left, reference.buffer.left)) << setting.name;
  EXPECT_TRUE(sameBits(signal.buffer.right, reference.buffer.right)) << setting.name;
}

TEST(EqualizerSeries, OutputIsThatOfTheBandsOneAfterAnother)
{
  // Includes a one-frame and a zero-frame block and long blocks of 2048 and 9000 frames, 15445
  // frames in all.
  const std::vector<int> blocks = {512, 512, 512, 1, 0, 300, 512, 2048, 512, 512, 512, 9000, 512};
  int total = 0;
  for (int n : blocks)
    total += n;
  for (const auto& setting : settings())
    expectSameAsBandsInSeries(setting, blocks, Signal(total));
}

// A non-finite sample restarts only the channel that carried it, in the band where it went
// non-finite; the other channel and the later blocks go on as with the bands alone.
TEST(EqualizerSeries, NonFiniteSamplesRestartTheirChannelAsInTheBandsAlone)
{
  // The first two blocks glide to the settings; the later ones find the bands steady.
  const std::vector<int> blocks = {512, 512, 512, 512};
  // The bad value goes into the right channel at frames 700 and 1300, in the second and third
  // blocks. The left gets the largest finite double at 1700, in the fourth block.
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
  {
    Signal signal(2048);
    signal.buffer.right[700] = bad;
    signal.buffer.right[1300] = bad;
    signal.buffer.left[1700] = std::numeric_limits<double>::max();
    // Each setting receives the same signal; expectSameAsBandsInSeries copies it, so every setting
    // sees all three planted samples.
    for (const auto& setting : settings())
      expectSameAsBandsInSeries(setting, blocks, signal);
  }
}

} // namespace

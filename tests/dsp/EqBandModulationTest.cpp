#include "EqBandTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>


namespace
{
using namespace kl::test;

// Test material at up to 0 dBFS, with the fast transients that move analog drift and
// dynamic gain the most.
enum class Signal
{
  kClicks,      // single full-scale samples on silence
  kDrumHits,    // noise bursts with a sharp attack and an exponential decay
  kLevelSteps,  // a sine whose level jumps between -40 and 0 dBFS
  kLoudNoise,   // white noise at -6 dBFS
};

StereoBuffer makeSignal(Signal signal, int frames, double rate)
{
  std::mt19937 generator(3);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  StereoBuffer buffer(frames);
  const int hitSpacing = static_cast<int>(rate * 0.09);
  for (int i = 0; i < frames; ++i)
  {
    const auto at = static_cast<std::size_t>(i);
    const double t = i / rate;
    switch (signal)
    {
    case Signal::kClicks:
      buffer.left[at] = i % 3001 == 700 ? 1.0 : 0.0;
      buffer.right[at] = i % 2003 == 900 ? -1.0 : 0.0;
      break;
    case Signal::kDrumHits:
    {
      const double decay = std::exp(-(i % hitSpacing) / (rate * 0.015));
      buffer.left[at] = decay * uniform(generator);
      buffer.right[at] = decay * uniform(generator);
      break;
    }
    case Signal::kLevelSteps:
    {
      const double level = static_cast<int>(t * 37.0) % 2 == 0 ? 1.0 : 0.01;
      buffer.left[at] = level * std::sin(2.0 * std::numbers::pi * 440.0 * t);
      buffer.right[at] = level * std::sin(2.0 * std::numbers::pi * 3100.0 * t);
      break;
    }
    case Signal::kLoudNoise:
      buffer.left[at] = 0.5 * uniform(generator);
      buffer.right[at] = 0.5 * uniform(generator);
      break;
    }
  }
  return buffer;
}

struct Setting
{
  int shape;
  int freq;
  double gainDB;
  double q;
  int rate;
  bool analog;
  bool dynamic;
  Signal signal;
  int block;
};

std::string describe(const Setting& s)
{
  return "shape " + std::to_string(s.shape) + ", " + std::to_string(s.freq) + " Hz, " + std::to_string(s.gainDB) +
         " dB, Q " + std::to_string(s.q) + ", rate " + std::to_string(s.rate) + (s.analog ? ", analog" : "") +
         (s.dynamic ? ", dynamic" : "") + ", signal " + std::to_string(static_cast<int>(s.signal)) + ", block " +
         std::to_string(s.block);
}

// Both bands draw their analog deviations from rand(); the same seed gives them the same ones.
std::unique_ptr<eqBand> makeBand(const eqBand::ModulationOptions& modulation, const Setting& s)
{
  std::srand(5);
  auto band = std::make_unique<eqBand>(modulation);
  band->SetSampleRate(s.rate);
  band->SetNumChans(2);
  band->Enable(true);
  band->SetType(static_cast<eqBand::EFilterType>(s.shape));
  band->SetFreq(s.freq);
  band->SetGainDB(s.gainDB);
  band->SetQ(s.q);
  band->EnableAnalogEmulation(s.analog);
  band->EnableDynamic(s.dynamic);
  return band;
}

// Over the first `frames` frames, or all of them.
double largestDifference(const StereoBuffer& a, const StereoBuffer& b, int frames = -1)
{
  const std::size_t end = frames < 0 ? a.left.size() : static_cast<std::size_t>(frames);
  double largest = 0.0;
  for (std::size_t i = 0; i < end; ++i)
    largest = std::max({largest, std::abs(a.left[i] - b.left[i]), std::abs(a.right[i] - b.right[i])});
  return largest;
}

struct Outputs
{
  StereoBuffer fast;
  StereoBuffer plain;
};

// Runs the same setting and signal through a band of the given form and one of the plain
// form, with `between` called on both bands after each block.
Outputs run(const eqBand::ModulationOptions& fast, const Setting& s,
            const std::function<void(eqBand&, int block)>& between = {})
{
  const auto fastBand = makeBand(fast, s);
  const auto plainBand = makeBand(eqBand::kPlainModulation, s);
  const int frames = std::max(s.rate / 2, 40000);
  StereoBuffer fastOut = makeSignal(s.signal, frames, s.rate);
  StereoBuffer plainOut = fastOut;
  int index = 0;
  for (int start = 0; start < frames; start += s.block, ++index)
  {
    const int length = std::min(s.block, frames - start);
    double* fastBlock[] = {fastOut.left.data() + start, fastOut.right.data() + start};
    double* plainBlock[] = {plainOut.left.data() + start, plainOut.right.data() + start};
    fastBand->Process(fastBlock, length);
    plainBand->Process(plainBlock, length);
    if (between)
    {
      between(*fastBand, index);
      between(*plainBand, index);
    }
  }
  return {std::move(fastOut), std::move(plainOut)};
}

// Edits between blocks that a band may see while it modulates; each leaves the shape
// being heard changed or the shapes not heard behind.
void switchShapes(eqBand& band, int block)
{
  const int shapes[] = {eqBand::kFilterLowShelf, eqBand::kFilterBell, eqBand::kFilterTilt, eqBand::kFilterNotch,
                        eqBand::kFilterLP24, eqBand::kFilterBell};
  if (block % 5 == 4)
    band.SetType(static_cast<eqBand::EFilterType>(shapes[(block / 5) % 6]));
}

void editWhileModulating(eqBand& band, int block)
{
  switch (block % 11)
  {
  case 2:
    band.SetType(eqBand::kFilterHighShelf);
    break;
  case 3:
    band.SetFreq(700 + 37 * block);
    break;
  case 4:
    band.SetHearOnlyFilter(block % 2 == 0);
    break;
  case 6:
    band.SetType(eqBand::kFilterBandPass);
    band.SetQ(0.3 + 0.1 * block);
    break;
  case 7:
    band.EnableDynamic(block % 3 != 0);
    break;
  case 8:
    band.SetType(eqBand::kFilterTilt);
    band.SetGainDB(block % 2 == 0 ? 4.0 : -7.0);
    break;
  case 9:
    band.EnableAnalogEmulation(block % 4 != 1);
    break;
  case 10:
    band.SetType(static_cast<eqBand::EFilterType>(block % 21));
    break;
  }
}

// While a band modulates only the shape being heard is re-set; the others catch up when they
// are switched to, and its envelope followers run two at a time. Designed every sample, that
// band matches the one that re-sets every shape every block and runs one follower at a time,
// to the bit.
TEST(EqBandModulation, ReSettingOnlyTheHeardShapeMatchesReSettingEveryShape)
{
  struct Case
  {
    const char* name;
    Setting setting;
    std::function<void(eqBand&, int)> between;
  };
  const Case cases[] = {
    {"analog, shape switches", {eqBand::kFilterBell, 2500, 2.0, 0.9, 192000, true, false, Signal::kDrumHits, 512}, switchShapes},
    {"dynamic, shape switches", {eqBand::kFilterBell, 350, -3.0, 1.4, 192000, false, true, Signal::kLevelSteps, 2048}, switchShapes},
    {"analog and dynamic, shape switches", {eqBand::kFilterLSReso, 120, 6.0, 2.0, 96000, true, true, Signal::kClicks, 256}, switchShapes},
    {"analog, edits", {eqBand::kFilterBell, 1000, 6.0, 0.7, 176400, true, false, Signal::kLoudNoise, 1024}, editWhileModulating},
    {"dynamic, edits", {eqBand::kFilterHighShelf, 9000, -9.0, 0.5, 192000, false, true, Signal::kDrumHits, 512}, editWhileModulating},
  };
  for (const Case& c : cases)
  {
    const Outputs out = run({Dsp::ModulatedGlide::designedExactly, false, true}, c.setting, c.between);
    ASSERT_EQ(largestDifference(out.fast, out.plain), 0.0) << c.name;
  }
}

// Past the glide that follows an edit, a modulated band evaluates its designs near the last
// exact evaluation. Its output stays within -120 dBFS of the band that designs every sample
// exactly, over every shape, the extremes of frequency, gain, Q and rate, analog drift and
// dynamic gain, and material with fast transients; the glide after the edits that set the
// band up matches it to the bit.
TEST(EqBandModulation, NearbyDesignStaysWithinMinus120dBOfTheExactDesign)
{
  std::vector<Setting> settings;
  const Signal signals[] = {Signal::kClicks, Signal::kDrumHits, Signal::kLevelSteps, Signal::kLoudNoise};
  for (int shape = 0; shape < 21; ++shape)
    for (const auto& [analog, dynamic] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}})
      settings.push_back({shape, 1000 + 170 * shape, shape % 2 == 0 ? 9.0 : -12.0, 0.4 + 0.37 * shape, 192000, analog,
                          dynamic, signals[shape % 4], 2048});
  // The lowest and highest frequencies at the highest and lowest rates, the narrowest and
  // widest bands, the largest gains, short and long blocks.
  for (const int shape : {eqBand::kFilterBell, eqBand::kFilterLowShelf, eqBand::kFilterLSReso, eqBand::kFilterHP48,
                          eqBand::kFilterNotch, eqBand::kFilterBandPass, eqBand::kFilterLPReso})
    for (const Signal signal : signals)
    {
      settings.push_back({shape, 20, 18.0, 8.0, 768000, true, false, signal, 4096});
      settings.push_back({shape, 20, -18.0, 0.1, 384000, true, true, signal, 512});
      settings.push_back({shape, 20000, -18.0, 8.0, 44100, true, false, signal, 64});
      settings.push_back({shape, 16000, 18.0, 0.1, 88200, false, true, signal, 1024});
      settings.push_back({shape, 120, -18.0, 8.0, 96000, false, true, signal, 256});
    }

  for (const Setting& s : settings)
  {
    const Outputs out = run(eqBand::kFastModulation, s);
    EXPECT_EQ(largestDifference(out.fast, out.plain, eqBandShapes::kTransitionSamples), 0.0) << describe(s);
    EXPECT_LE(largestDifference(out.fast, out.plain), 1e-6) << describe(s);
  }
}

// Shapes switched and settings edited while the band modulates: every switch and edit starts
// an exactly designed glide again, and the output stays within -120 dBFS throughout.
TEST(EqBandModulation, NearbyDesignStaysWithinMinus120dBThroughEdits)
{
  const Setting settings[] = {
    {eqBand::kFilterBell, 2500, 2.0, 0.9, 192000, true, false, Signal::kDrumHits, 512},
    {eqBand::kFilterBell, 350, -3.0, 1.4, 192000, false, true, Signal::kLevelSteps, 2048},
    {eqBand::kFilterHighShelf, 9000, -9.0, 0.5, 176400, true, true, Signal::kClicks, 1024},
  };
  for (const Setting& s : settings)
    for (const auto& between : {std::function<void(eqBand&, int)>(switchShapes), std::function<void(eqBand&, int)>(editWhileModulating)})
    {
      const Outputs out = run(eqBand::kFastModulation, s, between);
      EXPECT_LE(largestDifference(out.fast, out.plain), 1e-6) << describe(s);
    }
}

} // namespace

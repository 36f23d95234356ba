/*
 * Checks that BandResponse, which keeps a band's drawn response in decibels, returns exactly what
 * asking the band afresh gives. This must hold after each kind of change to the band, its sample
 * rate or the columns. The changes are applied one after another to the same band, so each one
 * starts from the state the previous ones left.
 */
#include "editor/BandResponse.h"

#include "dsp/Decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr int kRate = 48000;

// The response as the analyzer drew it before it kept any: asked for afresh.
std::vector<double> FreshLevels(const eqBand& band, bool dynamic, const std::vector<double>& columns)
{
  std::vector<double> levels(columns.size());
  band.GetMagsAtFreqs(columns.data(), levels.data(), static_cast<int>(columns.size()), dynamic);
  for (double& level : levels)
    level = linearToDb(level);
  return levels;
}

void Play(eqBand& band, double amplitude)
{
  // Builds 4096 samples of a 1 kHz sine at kRate in both channels and runs them through the band.
  // This moves any state that depends on the signal, such as analog drift or dynamic gain.
  std::vector<double> left(4096), right(4096);
  for (std::size_t i = 0; i < left.size(); ++i)
    left[i] = right[i] = amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / kRate);
  double* channels[] = {left.data(), right.data()};
  band.Process(channels, static_cast<int>(left.size()));
}

// Whatever changes the band's drawn response, or the columns it is drawn at, shows in the levels
// kept: they stay what asking afresh gives, for the response and the dynamic one.
TEST(BandResponse, KeptLevelsFollowEveryChangeOfTheBandAndTheColumns)
{
  eqBand band;
  band.SetSampleRate(kRate);
  band.SetNumChans(2);
  band.Enable(true);
  band.SetType(eqBand::kFilterBell);
  band.SetFreq(1000);
  band.SetGainDB(6.0);
  band.SetQ(1.0);
  std::vector<double> columns = {20.0, 95.0, 440.0, 1000.0, 2500.0, 9000.0, 20000.0};

  const std::pair<const char*, std::function<void()>> changes[] = {
    {"nothing", [] {}},
    {"frequency", [&] { band.SetFreq(3000); }},
    {"gain", [&] { band.SetGainDB(-9.0); }},
    {"Q", [&] { band.SetQ(4.0); }},
    {"shape", [&] { band.SetType(eqBand::kFilterHighShelf); }},
    {"tilt", [&] { band.SetType(eqBand::kFilterTilt); }},
    {"switched off", [&] { band.Enable(false); }},
    {"switched on", [&] { band.Enable(true); }},
    {"analog drift", [&] {
       // Switches back to a bell first, since the previous change left the band as a tilt.
       band.SetType(eqBand::kFilterBell);
       band.EnableAnalogEmulation(true);
       Play(band, 0.5);
     }},
    {"dynamic gain", [&] {
       // Analog is switched off here, so the change seen after this step comes from the dynamic
       // gain that the loud signal drives.
       band.EnableAnalogEmulation(false);
       band.EnableDynamic(true);
       Play(band, 0.9);
     }},
    {"dynamic gain moved", [&] { Play(band, 0.05); }},
    {"columns", [&] { columns.push_back(21000.0); }},
    {"rate", [&] { band.SetSampleRate(96000); }},
  };
  // One cache holds the plain response and one the dynamic response. Both are kept across all
  // changes, so a stale value would show.
  BandResponse response;
  BandResponse dynamicResponse;
  for (const auto& [name, change] : changes)
  {
    change();
    EXPECT_EQ(response.Levels(band, false, columns), FreshLevels(band, false, columns)) << "after: " << name;
    EXPECT_EQ(dynamicResponse.Levels(band, true, columns), FreshLevels(band, true, columns)) << "after: " << name;
  }
}

} // namespace

#include "dsp/eqBand.h"
#include "e2e/RunProgram.h"
#include "support/TestAudioFiles.h"
#include "vocabulary/Parameters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <numbers>

namespace
{

using namespace kl::test;

// The analyzer's plot in window pixels: the module page less the bypass toggle's row above and
// the scale's margin left and below; log axis 10 .. 22000 Hz, -20 .. +20 dB for the bands.
constexpr double kPlotL = 411.0;
constexpr double kPlotR = 1020.0;
constexpr double kPlotB = 496.0;
constexpr double kPlotH = 416.0;

double columnOf(double frequency)
{
  return kPlotL + (kPlotR - kPlotL) * std::log10(frequency / 10.0) / std::log10(2200.0);
}

double rowOf(double db)
{
  return kPlotB - kPlotH * (db + 20.0) / 40.0;
}

std::string at(double frequency, double db)
{
  return std::to_string(columnOf(frequency)) + " " + std::to_string(rowOf(db));
}

double saved(const nlohmann::json& state, int paramIdx)
{
  return state["params"][static_cast<size_t>(paramIdx)]["value"].get<double>();
}

// The peak of the settled second half of one channel of interleaved audio.
double secondHalfPeak(const AudioData& audio, int channel)
{
  double peak = 0.0;
  for (long i = audio.frames() / 2; i < audio.frames(); ++i)
    peak = std::max(peak, std::abs(audio.interleaved[static_cast<size_t>(i * audio.channels + channel)]));
  return peak;
}

class AnalyzerBand : public testing::Test
{
protected:
  ProgramRun run(std::vector<std::string> args) { return runKestrolumenfold(args, mFolder.path()); }
  std::string pathOf(const std::string& name) const { return (mFolder / name).string(); }
  nlohmann::json state(const std::string& name) const { return nlohmann::json::parse(readWhole(mFolder / name)); }

  ScratchFolder mFolder;
};

// A user adds a band by double-clicking the analyzer at the 1 kHz column, closes the editor,
// opens it again on the saved state and drags the band's dot up to +6 dB: a render of the state
// saved then lifts 1 kHz by 6 dB. The band's dot follows the audio thread's bands, so it shows
// where the band is only once audio has run with it: hence the second session.
TEST_F(AnalyzerBand, AddedAndDraggedInTheEditorIsHeardInARenderOfTheSavedState)
{
  std::ofstream(mFolder / "add.txt") << "dblclick " << at(1000.0, -12.0) << "\n";
  ProgramRun added = run({"editor", "--seconds", "0.5", "--png", pathOf("added.png"), "--events", pathOf("add.txt"),
                          "--save-state", pathOf("added.json")});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  const nlohmann::json withBand = state("added.json");
  EXPECT_EQ(saved(withBand, EqParam(0, kEqBandOn)), 1.0);
  EXPECT_EQ(saved(withBand, EqParam(0, kEqBandShape)), eqBand::kFilterBell);
  EXPECT_EQ(saved(withBand, EqParam(0, kEqBandGain)), 0.0);
  const double frequency = saved(withBand, EqParam(0, kEqBandFreq));
  ASSERT_NEAR(frequency, 1000.0, 3.0);

  std::ofstream(mFolder / "lift.txt") << "drag " << at(frequency, 0.0) << " " << at(frequency, 6.0) << "\n";
  ProgramRun lifted = run({"editor", "--seconds", "0.5", "--png", pathOf("lifted.png"), "--state", pathOf("added.json"),
                           "--events", pathOf("lift.txt"), "--save-state", pathOf("lifted.json")});
  ASSERT_EQ(lifted.exitCode, 0) << lifted.err;
  const nlohmann::json withGain = state("lifted.json");
  EXPECT_NEAR(saved(withGain, EqParam(0, kEqBandGain)), 6.0, 1e-3);
  // The pointer's column maps back to the frequency to the nearest of its 1 Hz steps.
  EXPECT_NEAR(saved(withGain, EqParam(0, kEqBandFreq)), frequency, 1.0);

  // -40 dBFS: quiet enough that the default soft clipper leaves the sine alone.
  constexpr int kRate = 48000;
  AudioData sine{kRate, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, std::vector<double>(2 * kRate)};
  for (int i = 0; i < kRate; ++i)
    sine.interleaved[static_cast<size_t>(2 * i)] = sine.interleaved[static_cast<size_t>(2 * i + 1)] =
      0.01 * std::sin(2.0 * std::numbers::pi * 1000.0 * i / kRate);
  writeAudio(mFolder / "in.wav", sine);
  ProgramRun rendered = run({"render", pathOf("in.wav"), pathOf("out.wav"), "--state", pathOf("lifted.json")});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  const AudioData out = readAudio(mFolder / "out.wav");
  for (int channel = 0; channel < 2; ++channel)
    EXPECT_NEAR(20.0 * std::log10(secondHalfPeak(out, channel) / secondHalfPeak(sine, channel)), 6.0, 0.1) << channel;
}

} // namespace

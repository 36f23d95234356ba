/*
 * End-to-end tests that run the program's render and testsignal commands in a fresh ScratchFolder,
 * then check the WAV it writes and the report it prints. The helpers build input signals (a stereo
 * sine, or a seeded noise-and-sine mix), write them with writeAudio and run render with extra
 * options. The output is read back and compared with independent measurements. measureTone
 * correlates channel 0 with one frequency to get level and phase, and measuredLoudness runs
 * libebur128 over a whole file to get what the JSON report should hold.
 */
#include "e2e/RunProgram.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace
{

using namespace kl::test;
using testing::HasSubstr;

// 64-bit float WAV samples, so the audio read back is not requantized; the loudness test also
// asserts the output keeps this format.
constexpr int kDoubleWav = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;

// Both channels carry the same sample, amplitude * sin(2π f i / rate); at 48 kHz a 1000 Hz tone
// repeats every 48 frames.
AudioData stereoSine(int sampleRate, double frequency, long frames, double amplitude = 0.5)
{
  AudioData audio{sampleRate, 2, kDoubleWav, {}};
  audio.interleaved.resize(static_cast<size_t>(2 * frames));
  for (long i = 0; i < frames; ++i)
  {
    const double x = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate);
    audio.interleaved[static_cast<size_t>(2 * i)] = x;
    audio.interleaved[static_cast<size_t>(2 * i + 1)] = x;
  }
  return audio;
}

// Amplitude and phase of one frequency in channel 0, over whole periods away from both ends.
struct Tone
{
  double amplitude;
  double phase;
};

// Precondition: the audio is interleaved stereo (only even indices are read) and longer than two
// margins.
Tone measureTone(const AudioData& audio, double frequency)
{
  // A tenth of a second is skipped at each end, e.g. 4800 frames at 48 kHz, to leave out onset and
  // tail effects.
  const long margin = audio.sampleRate / 10;
  // Rounding down to whole periods keeps the cosine and sine sums unbiased; 24000 frames at 48 kHz
  // and 1000 Hz leave 14400 frames, exactly 300 periods of 48.
  const double periods = std::floor((audio.frames() - 2 * margin) * frequency / audio.sampleRate);
  const auto length = static_cast<long>(std::round(periods * audio.sampleRate / frequency));
  double re = 0.0;
  double im = 0.0;
  for (long i = margin; i < margin + length; ++i)
  {
    const double angle = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / audio.sampleRate;
    re += audio.interleaved[static_cast<size_t>(2 * i)] * std::cos(angle);
    im += audio.interleaved[static_cast<size_t>(2 * i)] * std::sin(angle);
  }
  // For A·sin(θ − φ) the sums are re = −A·L·sin φ / 2 and im = A·L·cos φ / 2, so the amplitude
  // comes out as A and the phase as −φ, the negated lag.
  return {2.0 * std::hypot(re, im) / static_cast<double>(length), std::atan2(re, im)};
}

// Always writes in.wav and reads out.wav inside the folder, and runs with the folder as working
// directory.
ProgramRun render(const ScratchFolder& folder, const AudioData& input, std::vector<std::string> options)
{
  writeAudio(folder / "in.wav", input);
  std::vector<std::string> args = {"render", (folder / "in.wav").string(), (folder / "out.wav").string()};
  args.insert(args.end(), options.begin(), options.end());
  return runKestrolumenfold(args, folder.path());
}


// Loudness of a whole file as libebur128 measures it, in the report's terms: null where there is
// no finite value, true peak in dBTP.
nlohmann::json measuredLoudness(const AudioData& audio)
{
  // Momentary and short-term are read once, after the whole file, so they describe its last 400 ms
  // and 3 s; integrated covers the whole file.
  ebur128_state* state = ebur128_init(static_cast<unsigned>(audio.channels), static_cast<unsigned long>(audio.sampleRate),
                                      EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  // A mono file's single channel is given the center role before any frames are added.
  if (audio.channels == 1)
    ebur128_set_channel(state, 0, EBUR128_CENTER);
  ebur128_add_frames_double(state, audio.interleaved.data(), static_cast<size_t>(audio.frames()));
  // libebur128 returns minus infinity for silence or fully gated audio, which becomes JSON null.
  const auto finiteOrNull = [](double value) { return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(nullptr); };
  double momentary = 0.0;
  double shortTerm = 0.0;
  double integrated = 0.0;
  ebur128_loudness_momentary(state, &momentary);
  ebur128_loudness_shortterm(state, &shortTerm);
  ebur128_loudness_global(state, &integrated);
  double peak = 0.0;
  for (int c = 0; c < audio.channels; ++c)
  {
    double channelPeak = 0.0;
    ebur128_true_peak(state, static_cast<unsigned>(c), &channelPeak);
    peak = std::max(peak, channelPeak);
  }
  ebur128_destroy(&state);
  // True peak is the largest linear value over all channels, converted to dBTP; a zero peak gives
  // null instead of log10(0).
  return {{"momentary", finiteOrNull(momentary)},
          {"shortTerm", finiteOrNull(shortTerm)},
          {"integrated", finiteOrNull(integrated)},
          {"truePeak", peak > 0.0 ? finiteOrNull(20.0 * std::log10(peak)) : nlohmann::json(nullptr)}};
}

// Noise and a sine in stretches of different level, one of them below the absolute gate, ending
// in a fade to silence.
AudioData noiseAndSine(int sampleRate, int channels, double seconds)
{
  // Four equal stretches at the levels below, picked by (i * 4 / frames). The last half second
  // ramps linearly to zero because the factor 2 (frames − i) / rate falls below 1 there. At 48 kHz
  // and 4 s each stretch is 48000 frames.
  AudioData audio{sampleRate, channels, kDoubleWav, {}};
  const auto frames = static_cast<long>(seconds * sampleRate);
  audio.interleaved.resize(static_cast<size_t>(frames * channels));
  // A fixed-seed linear congruential generator, so every run builds the same input; white noise
  // lies in [−0.5, 0.5).
  std::uint32_t noise = 12345;
  static constexpr double kLevels[] = {0.5, 0.05, 0.0001, 0.3};
  for (long i = 0; i < frames; ++i)
  {
    const double level = kLevels[(i * 4 / frames) % 4] * std::min(1.0, 2.0 * static_cast<double>(frames - i) / sampleRate);
    for (int c = 0; c < channels; ++c)
    {
      noise = noise * 1664525u + 1013904223u;
      const double white = static_cast<double>(noise) / 4294967296.0 - 0.5;
      // Each channel gets its own tone: 440 Hz on channel 0, 550 Hz on channel 1.
      const double sine = std::sin(2.0 * std::numbers::pi * (440.0 + 110.0 * c) * static_cast<double>(i) / sampleRate);
      audio.interleaved[static_cast<size_t>(i * channels + c)] = level * (0.6 * white + 0.4 * sine);
    }
  }
  return audio;
}

} // namespace

// The report's loudness is the measurement of the file read and of the file written, nothing of
// the silence that flushes the latency and nothing of the output it compensates away.
TEST(EngineRender, ReportMeasuresTheFilesGoingInAndComingOut)
{
  struct Case
  {
    const char* name;
    AudioData input;
    std::vector<std::string> options;
  };
  const Case cases[] = {
    {"stereo 48 kHz, defaults", noiseAndSine(48000, 2, 4.0), {}},
    {"mono 44.1 kHz, compressed and limited, odd blocks", noiseAndSine(44100, 1, 3.3),
     {"--block", "100", "--set", "Comp. Threshold=-20", "--set", "Limit. Gain=3"}},
    {"stereo 96 kHz, demo setting", noiseAndSine(96000, 2, 3.7),
     {"--settings", KL_SOURCE_DIR "/resources/demo/demo-settings.txt"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::vector<std::string> options = c.options;
    // The JSON report goes to stdout; without --json the program prints a table instead.
    options.push_back("--json");
    const ProgramRun run = render(folder, c.input, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = nlohmann::json::parse(run.out);
    const AudioData output = readAudio(folder / "out.wav");
    ASSERT_EQ(output.format, kDoubleWav);
    const nlohmann::json measured[] = {measuredLoudness(c.input), measuredLoudness(output)};
    // Comparison is exact for every key, so the report must compute the same libebur128 values
    // from the same samples, null included.
    for (const auto& [side, expected] : {std::pair{"input", measured[0]}, std::pair{"output", measured[1]}})
      for (const auto& [key, value] : expected.items())
        EXPECT_EQ(report[side][key], value) << side << " " << key;
  }
}

// Under global bypass the signal still crosses the oversampler: its level stays, and what is left
// of its delay after the host's latency compensation is under half a sample.
TEST(EngineRender, GlobalBypassIsTransparentAndCompensated)
{
  // Expected reported latency per host rate: 5 samples at 44.1 and 48 kHz, 4 at 96 kHz.
  for (const auto& [rate, latency] : {std::pair{44100, 5}, std::pair{48000, 5}, std::pair{96000, 4}})
  {
    for (const double frequency : {50.0, 200.0, 1000.0, 5000.0, 10000.0, 15000.0, 18000.0})
    {
      SCOPED_TRACE(testing::Message() << rate << " Hz host, " << frequency << " Hz");
      ScratchFolder folder;
      const AudioData input = stereoSine(rate, frequency, rate / 2);
      const ProgramRun run = render(folder, input, {"--set", "Global bypass=on", "--json"});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(nlohmann::json::parse(run.out)["latency"], latency);

      const Tone in = measureTone(input, frequency);
      const Tone out = measureTone(readAudio(folder / "out.wav"), frequency);
      // Level change must stay within ±0.05 dB at every frequency from 50 Hz to 18 kHz.
      EXPECT_NEAR(20.0 * std::log10(out.amplitude / in.amplitude), 0.0, 0.05);
      if (frequency == 1000.0)
      {
        // std::remainder wraps the phase difference into [−π, π] before converting to samples. A
        // 0.3-sample lag at 48 kHz and 1000 Hz is 0.0393 rad, which converts back to 0.3.
        const double delay = std::remainder(in.phase - out.phase, 2.0 * std::numbers::pi) * rate / (2.0 * std::numbers::pi * frequency);
        EXPECT_LT(std::abs(delay), 0.5);
      }
    }
  }
}

// At a host rate with no oversampling the bypassed plug-in only adds its denormal offset.
TEST(EngineRender, BypassWithoutOversamplingAddsOnlyTheOffset)
{
  ScratchFolder folder;
  // At 32 kHz the report must show no oversampling and zero latency, so output frames line up
  // one-to-one with input frames.
  const AudioData input = stereoSine(32000, 1234.5, 8000, 0.9);
  const ProgramRun run = render(folder, input, {"--set", "Global bypass=on", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["oversampling"], 1);
  EXPECT_EQ(report["latency"], 0);
  const AudioData output = readAudio(folder / "out.wav");
  // Exact double equality: every sample must be the input plus exactly 1e-10, with no other
  // rounding.
  ASSERT_EQ(output.interleaved.size(), input.interleaved.size());
  for (size_t i = 0; i < input.interleaved.size(); ++i)
    ASSERT_EQ(output.interleaved[i], input.interleaved[i] + 1e-10) << i;
}

// A tone boosted by band 0 and hard-clipped: clipped after the boost it stays at full scale,
// boosted after the clip it rises above it.
TEST(EngineRender, OrderOptionReordersTheChain)
{
  // A +6 dB band 0 multiplies 0.6 by about 1.995. The clip first, at 0.6, leaves the tone
  // untouched, and the boost after it reaches about 1.197.
  for (const auto& [order, peak] : {std::pair{"eq,comp,clip,limit", 1.0}, std::pair{"limit,clip,comp,eq", 1.197}})
  {
    SCOPED_TRACE(order);
    ScratchFolder folder;
    const ProgramRun run = render(folder, stereoSine(48000, 1000.0, 24000, 0.6),
                                  {"--order", order, "--set", "Eq On/Off 0=on", "--set", "Eq Gain 0=6", "--set",
                                   "Soft clip=off", "--set", "Limit. bypass=on", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The report's first chain entry must be the name before the first comma of --order.
    EXPECT_EQ(nlohmann::json::parse(run.out)["order"][0], std::string(order).substr(0, std::string(order).find(',')));
    const AudioData output = readAudio(folder / "out.wav");
    double outputPeak = 0.0;
    // Only the second half of the samples is searched for the peak, skipping the start of the
    // render.
    for (size_t i = output.interleaved.size() / 2; i < output.interleaved.size(); ++i)
      outputPeak = std::max(outputPeak, std::abs(output.interleaved[i]));
    EXPECT_NEAR(outputPeak, peak, 0.05);
  }
}

TEST(EngineRender, ReportHasBothSidesAndSilenceReadsNull)
{
  ScratchFolder folder;
  // One second of digital silence at 48 kHz, stereo.
  AudioData silence{48000, 2, kDoubleWav, std::vector<double>(2 * 48000, 0.0)};
  const ProgramRun run = render(folder, silence, {"--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  for (const char* key : {"momentary", "shortTerm", "integrated", "truePeak"})
  {
    EXPECT_TRUE(report["input"][key].is_null()) << key;
    // The output side only has to carry the keys; its values are not checked.
    EXPECT_TRUE(report["output"].contains(key)) << key;
  }
  EXPECT_EQ(report["sampleRate"], 48000);
  // These defaults at 48 kHz: 4x oversampling and 5 samples of latency. frames counts the input's
  // frames, not the flushed latency.
  EXPECT_EQ(report["oversampling"], 4);
  EXPECT_EQ(report["latency"], 5);
  EXPECT_EQ(report["frames"], 48000);
}

// The demo: the built-in signal through the bundled setting, every module at work.
TEST(EngineRender, DemoSettingRendersTheTestSignal)
{
  ScratchFolder folder;
  // Four seconds of the built-in signal; the frames check below implies it is written at 48 kHz by
  // default.
  ASSERT_EQ(runKestrolumenfold({"testsignal", (folder / "in.wav").string(), "--seconds", "4"}, folder.path()).exitCode, 0);
  const ProgramRun table = runKestrolumenfold({"render", (folder / "in.wav").string(), (folder / "out.wav").string(),
                                               "--settings", KL_SOURCE_DIR "/resources/demo/demo-settings.txt"},
                                              folder.path());
  ASSERT_EQ(table.exitCode, 0) << table.err;
  // The first render runs without --json and prints a table, with lines starting "input " and
  // "output ".
  EXPECT_THAT(table.out, HasSubstr("oversampling 4x"));
  EXPECT_THAT(table.out, HasSubstr("\ninput "));
  EXPECT_THAT(table.out, HasSubstr("\noutput "));

  const ProgramRun run = runKestrolumenfold({"render", (folder / "in.wav").string(), (folder / "out.wav").string(),
                                             "--settings", KL_SOURCE_DIR "/resources/demo/demo-settings.txt", "--json"},
                                            folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["frames"], 4 * 48000);
  const double inputLoudness = report["input"]["integrated"];
  const double outputLoudness = report["output"]["integrated"];
  // The demo setting must raise integrated loudness by more than 3 LU while keeping true peak
  // under 0.5 dBTP; the input peaks near −6 dBTP.
  EXPECT_GT(outputLoudness, inputLoudness + 3.0);
  EXPECT_LT(report["output"]["truePeak"].get<double>(), 0.5);
  EXPECT_NEAR(report["input"]["truePeak"].get<double>(), -6.0, 0.5);
}

TEST(EngineRender, TestSignalIsDeterministic)
{
  ScratchFolder folder;
  // Two separate runs with the same options must give identical samples.
  ASSERT_EQ(runKestrolumenfold({"testsignal", (folder / "a.wav").string(), "--seconds", "1.5", "--rate", "44100"}, folder.path()).exitCode, 0);
  ASSERT_EQ(runKestrolumenfold({"testsignal", (folder / "b.wav").string(), "--seconds", "1.5", "--rate", "44100"}, folder.path()).exitCode, 0);
  const AudioData a = readAudio(folder / "a.wav");
  EXPECT_EQ(a.sampleRate, 44100);
  EXPECT_EQ(a.channels, 2);
  // 1.5 s at 44100 Hz is 66150 frames.
  EXPECT_EQ(a.frames(), 66150);
  EXPECT_EQ(a.interleaved, readAudio(folder / "b.wav").interleaved);
}

TEST(EngineRender, BadOrderSettingsAndSignalOptionsAreUsageErrors)
{
  struct Case
  {
    std::vector<std::string> args;
    const char* message;
  };
  ScratchFolder folder;
  writeAudio(folder / "in.wav", stereoSine(48000, 440.0, 1000));
  std::ofstream(folder / "bad.txt") << "# fine\nComp. Ratio=4\nno equals sign here\n";
  const std::string in = (folder / "in.wav").string();
  const std::string out = (folder / "out.wav").string();
  const Case cases[] = {
    {{"render", in, out, "--order", "eq,comp,clip"}, "--order expects eq, comp, clip and limit"},
    {{"render", in, out, "--order", "eq,eq,clip,limit"}, "--order expects"},
    {{"render", in, out, "--order", "eq,comp,clip,limiter"}, "--order expects"},
    {{"render", in, out, "--settings", (folder / "absent.txt").string()}, "cannot read settings file"},
    {{"render", in, out, "--settings", (folder / "bad.txt").string()}, "bad.txt\", line 3: expected NAME_OR_INDEX=VALUE"},
    {{"testsignal"}, "testsignal needs an OUTPUT file"},
    {{"testsignal", out, "--rate", "100"}, "--rate expects"},
    {{"testsignal", out, "--seconds", "0"}, "--seconds expects"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.message);
    const ProgramRun run = runKestrolumenfold(c.args, folder.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    // Each usage error exits with code 2 and must fail before out.wav is created.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

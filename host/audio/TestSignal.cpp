#include "host/audio/TestSignal.h"

#include "host/audio/AudioFile.h"
#include "host/output/HostError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kl::host
{

namespace
{

constexpr double kBeatSeconds = 0.5; // 120 beats per minute
constexpr double kBarSeconds = 4.0 * kBeatSeconds;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kPeak = 0.5;

// Root of the bass and the three notes of the pad, one chord per bar: Am, F, C, G.
struct Chord
{
  double bass;
  std::array<double, 3> pad;
};
constexpr std::array<Chord, 4> kChords{{
  {55.00, {220.00, 261.63, 329.63}},
  {43.65, {174.61, 220.00, 261.63}},
  {65.41, {261.63, 329.63, 392.00}},
  {49.00, {196.00, 246.94, 293.66}},
}};
// One lead note per beat, from the A minor pentatonic scale.
constexpr std::array<double, 8> kLead{440.00, 523.25, 587.33, 659.26, 587.33, 523.25, 440.00, 392.00};

// Deterministic white noise in -1..1.
class Noise
{
public:
  double next()
  {
    mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(mState >> 11) / static_cast<double>(1ULL << 52) - 1.0;
  }

private:
  uint64_t mState = 0x4b657374726fULL;
};

double kick(double sinceBeat)
{
  // Pitch falls from 150 Hz towards 50 Hz; the phase is the integral of that sweep.
  const double phase = kTwoPi * (50.0 * sinceBeat + 100.0 * 0.03 * (1.0 - std::exp(-sinceBeat / 0.03)));
  return 0.8 * std::exp(-sinceBeat / 0.12) * std::sin(phase);
}

double bass(double frequency, double sinceNote)
{
  double sum = 0.0;
  for (int k = 1; k <= 4; ++k)
    sum += std::sin(kTwoPi * k * frequency * sinceNote) / k;
  return 0.25 * std::exp(-sinceNote / 0.25) * sum;
}

} // namespace

std::vector<double> makeTestSignal(int sampleRate, double seconds)
{
  const auto frames = static_cast<std::size_t>(std::max(0.0, std::round(seconds * sampleRate)));
  if (frames == 0)
    throw UsageError("--seconds is shorter than one frame of the test signal");
  std::vector<double> samples(2 * frames, 0.0);
  Noise noise;
  double previousNoise = 0.0;
  for (std::size_t i = 0; i < frames; ++i)
  {
    const double t = static_cast<double>(i) / sampleRate;
    const Chord& chord = kChords[static_cast<std::size_t>(t / kBarSeconds) % kChords.size()];
    const double sinceBeat = std::fmod(t, kBeatSeconds);
    const double sinceEighth = std::fmod(t, kBeatSeconds / 2.0);
    const bool offBeat = sinceBeat >= kBeatSeconds / 2.0;

    const double low = kick(sinceBeat) + bass(chord.bass, sinceEighth);

    const double tremolo = 0.8 + 0.2 * std::sin(kTwoPi * 0.5 * t);
    double padLeft = 0.0;
    double padRight = 0.0;
    for (double note : chord.pad)
    {
      padLeft += std::sin(kTwoPi * note * 0.998 * t);
      padRight += std::sin(kTwoPi * note * 1.002 * t);
    }

    // Differenced noise leans towards the highs, like a hat.
    const double white = noise.next();
    const double hat = offBeat ? 0.3 * std::exp(-(sinceBeat - kBeatSeconds / 2.0) / 0.02) * (white - previousNoise) : 0.0;
    previousNoise = white;

    const double leadNote = kLead[static_cast<std::size_t>(t / kBeatSeconds) % kLead.size()];
    const double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 5.0 * t);
    const double leadPhase = kTwoPi * leadNote * vibrato * t;
    const double lead = 0.12 * std::min(1.0, sinceBeat / 0.01) * (std::sin(leadPhase) + 0.3 * std::sin(2.0 * leadPhase));

    samples[2 * i] = low + 0.06 * tremolo * padLeft + 0.7 * hat + 0.4 * lead;
    samples[2 * i + 1] = low + 0.06 * tremolo * padRight + 0.3 * hat + 0.9 * lead;
  }

  double peak = 0.0;
  for (double x : samples)
    peak = std::max(peak, std::abs(x));
  if (peak > 0.0)
    for (double& x : samples)
      x *= kPeak / peak;
  return samples;
}

void writeTestSignal(const std::filesystem::path& output, int sampleRate, double seconds)
{
  AudioFileWriter writer(output, AudioFormat{sampleRate, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24});
  const std::vector<double> samples = makeTestSignal(sampleRate, seconds);
  writer.write(samples.data(), static_cast<int64_t>(samples.size() / 2));
  writer.commit();
}

} // namespace kl::host

/*
 * Synthesises a deterministic stereo groove in which every sample is computed from its frame
 * position and a seeded noise generator. The constructor first generates the whole excerpt once to
 * measure its peak. It then resets position, noise and previous noise, so that read replays
 * exactly the samples that were measured, scaled to the target peak. writeTestSignal streams these
 * reads into a 24-bit WAV writer and commits the file only after the last chunk.
 */
#include "host/audio/TestSignal.h"

#include "host/audio/AudioFile.h"
#include "host/audio/LengthInFrames.h"
#include "host/common/Interruption.h"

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
// Frames per generation block; interleaved stereo buffers hold twice this many doubles.
constexpr int64_t kChunkFrames = 4096;

// Root of the bass and the three notes of the pad, one chord per bar: Am, F, C, G.
struct Chord
{
  double bass;
  std::array<double, 3> pad;
};
// Row index is the bar number modulo four. At 2 seconds per bar, t = 5 s gives bar 2, the C chord.
constexpr std::array<Chord, 4> kChords{{
  {55.00, {220.00, 261.63, 329.63}},
  {43.65, {174.61, 220.00, 261.63}},
  {65.41, {261.63, 329.63, 392.00}},
  {49.00, {196.00, 246.94, 293.66}},
}};
// One lead note per beat, from the A minor pentatonic scale.
constexpr std::array<double, 8> kLead{440.00, 523.25, 587.33, 659.26, 587.33, 523.25, 440.00, 392.00};

double kick(double sinceBeat)
{
  // Pitch falls from 150 Hz towards 50 Hz; the phase is the integral of that sweep.
  const double phase = kTwoPi * (50.0 * sinceBeat + 100.0 * 0.03 * (1.0 - std::exp(-sinceBeat / 0.03)));
  // Amplitude starts at 0.8 and decays with a 0.12 s time constant.
  return 0.8 * std::exp(-sinceBeat / 0.12) * std::sin(phase);
}

double bass(double frequency, double sinceNote)
{
  double sum = 0.0;
  // Four harmonics at amplitudes 1/k give a brighter tone than a sine. The envelope decays with a
  // 0.25 s time constant.
  for (int k = 1; k <= 4; ++k)
    sum += std::sin(kTwoPi * k * frequency * sinceNote) / k;
  return 0.25 * std::exp(-sinceNote / 0.25) * sum;
}

} // namespace

TestSignal::TestSignal(int sampleRate, double seconds)
  : mSampleRate(sampleRate)
  , mFrames(lengthInFrames(seconds, sampleRate))
{
  // The level is set by the loudest sample of the whole excerpt: one pass finds it.
  std::vector<double> chunk(2 * kChunkFrames);
  double peak = 0.0;
  for (int64_t done = 0; done < mFrames;)
  {
    throwIfInterrupted();
    const int64_t frames = std::min<int64_t>(kChunkFrames, mFrames - done);
    generate(chunk.data(), frames);
    for (int64_t i = 0; i < 2 * frames; ++i)
      peak = std::max(peak, std::abs(chunk[static_cast<size_t>(i)]));
    done += frames;
  }
  // Silence would give a zero peak, so the scale falls back to 1 instead of dividing by zero. A
  // measured peak of 1.6 gives a scale of 0.5 / 1.6 = 0.3125.
  mScale = peak > 0.0 ? kPeak / peak : 1.0;
  // Without these resets, read would continue the noise sequence, and its hats would differ from
  // the measured pass, so the peak could exceed kPeak.
  mPosition = 0;
  mNoise = Noise();
  mPreviousNoise = 0.0;
}

int64_t TestSignal::read(double* interleaved, int64_t frames)
{
  // Clamped to the frames left, so read returns 0 once the end is reached.
  frames = std::clamp<int64_t>(frames, 0, mFrames - mPosition);
  generate(interleaved, frames);
  if (mScale != 1.0)
    for (int64_t i = 0; i < 2 * frames; ++i)
      interleaved[i] *= mScale;
  return frames;
}

void TestSignal::generate(double* interleaved, int64_t frames)
{
  for (int64_t n = 0; n < frames; ++n, ++mPosition)
  {
    const double t = static_cast<double>(mPosition) / mSampleRate;
    // Truncating t / kBarSeconds gives the bar number. t = 5 s gives 2.5, which becomes 2.
    const Chord& chord = kChords[static_cast<std::size_t>(t / kBarSeconds) % kChords.size()];
    // Both offsets restart at each grid point. At t = 1.3 s, sinceBeat is 0.3, which is past half
    // a beat, so this is an off-beat.
    const double sinceBeat = std::fmod(t, kBeatSeconds);
    const double sinceEighth = std::fmod(t, kBeatSeconds / 2.0);
    const bool offBeat = sinceBeat >= kBeatSeconds / 2.0;

    // The bass note restarts on every eighth, that is every 0.25 s.
    const double low = kick(sinceBeat) + bass(chord.bass, sinceEighth);

    const double tremolo = 0.8 + 0.2 * std::sin(kTwoPi * 0.5 * t);
    double padLeft = 0.0;
    double padRight = 0.0;
    for (double note : chord.pad)
    {
      // Detuning the pad by 0.998 on the left and 1.002 on the right makes the two channels differ
      // slightly.
      padLeft += std::sin(kTwoPi * note * 0.998 * t);
      padRight += std::sin(kTwoPi * note * 1.002 * t);
    }

    // Differenced noise leans towards the highs, like a hat.
    const double white = mNoise.next();
    // The hat envelope starts at the off-beat and decays with a 0.02 s time constant.
    const double hat = offBeat ? 0.3 * std::exp(-(sinceBeat - kBeatSeconds / 2.0) / 0.02) * (white - mPreviousNoise) : 0.0;
    // Carried across calls, so the differencing joins seamlessly at block boundaries.
    mPreviousNoise = white;

    const double leadNote = kLead[static_cast<std::size_t>(t / kBeatSeconds) % kLead.size()];
    const double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 5.0 * t);
    const double leadPhase = kTwoPi * leadNote * vibrato * t;
    // A 10 ms attack ramp, sinceBeat / 0.01 capped at 1, starts each lead note.
    const double lead = 0.12 * std::min(1.0, sinceBeat / 0.01) * (std::sin(leadPhase) + 0.3 * std::sin(2.0 * leadPhase));

    // The hat leans left and the lead leans right, so the two channels differ.
    interleaved[2 * n] = low + 0.06 * tremolo * padLeft + 0.7 * hat + 0.4 * lead;
    interleaved[2 * n + 1] = low + 0.06 * tremolo * padRight + 0.3 * hat + 0.9 * lead;
  }
}

void writeTestSignal(const std::filesystem::path& output, int sampleRate, double seconds)
{
  OutputFile file(output);
  AudioFileWriter writer(file, AudioFormat{sampleRate, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24});
  TestSignal signal(sampleRate, seconds);
  std::vector<double> chunk(2 * kChunkFrames);
  // The loop ends when read returns 0 at the end of the excerpt.
  while (const int64_t frames = signal.read(chunk.data(), kChunkFrames))
  {
    throwIfInterrupted();
    writer.write(chunk.data(), frames);
  }
  // Committing comes last, so an exception raised in any earlier step leaves the commit undone.
  writer.finish().commit();
}

} // namespace kl::host

#pragma once

#include <cstdint>
#include <filesystem>

namespace kl::host
{

// A built-in stereo excerpt that exercises the plug-in like music does: a kick on every beat, a
// bass line, a chord pad, off-beat hats and a lead with vibrato, at 120 beats per minute, peaking
// at -6 dBFS. The same arguments always give the same samples.
class TestSignal
{
public:
  // Makes the excerpt once, block by block, to find its level; it is then read from the start.
  // Throws UsageError when seconds is less than one whole frame, Interrupted when a signal stops it.
  TestSignal(int sampleRate, double seconds);

  int64_t frames() const { return mFrames; }
  // Interleaved stereo; returns the frames read, fewer than asked only at the end.
  int64_t read(double* interleaved, int64_t frames);

private:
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

  // The next frames before the level is set.
  void generate(double* interleaved, int64_t frames);

  int mSampleRate;
  int64_t mFrames;
  int64_t mPosition = 0;
  double mScale = 1.0;
  Noise mNoise;
  double mPreviousNoise = 0.0;
};

// Writes the excerpt as a 24-bit stereo WAV file. Throws UsageError when it cannot be written,
// Interrupted when a signal stops it (the destination is then as it was).
void writeTestSignal(const std::filesystem::path& output, int sampleRate, double seconds);

} // namespace kl::host

#pragma once

#include <array>

// The largest true peak per channel since the last Restart: the samples interpolated at four
// times the rate below 96 kHz and twice the rate below 192 kHz, and the samples themselves.
// Same arithmetic in the same order as libebur128's true-peak mode, so the readings are the
// library's to the bit: each sample is rounded to float, every interpolated point is a 49-tap
// Hann-windowed sinc summed in double from the newest sample to the oldest, then rounded to
// float. The coefficient table is dense (the library skips the zero ones): adding a zero product
// changes no sum.
//
// Holds everything in fixed arrays: set-up and feeding never allocate. One thread at a time.
class TruePeak
{
public:
  static constexpr int kMaxChannels = 64;

  // Also restarts. A channel count or rate the library would refuse leaves no measurement.
  void SetUp(int channels, int rate);
  void Restart();
  // Frames of the channel count set up, interleaved or one array per channel. A non-finite
  // sample counts as silence.
  void Add(const double* interleaved, int frames);
  void Add(const double* const* channels, int frames);

  bool Measures() const { return mChannels > 0; }
  int GetNumChannels() const { return mChannels; }
  // Linear amplitude, 1.0 = full scale.
  double GetPeak(int channel) const { return mPeaks[static_cast<std::size_t>(channel)]; }

private:
  static constexpr int kTaps = 49;
  static constexpr int kMaxFactor = 4;
  // The longest history, at factor 2.
  static constexpr int kMaxDelay = (kTaps + 1) / 2;

  template <typename SampleAt>
  void AddFrames(int frames, SampleAt sampleAt);
  // Puts sample in the channel's history and raises peak to the points interpolated after it.
  void AddInterpolated(std::array<double, 2 * kMaxDelay>& history, double sample, double& peak) const;

  int mChannels = 0;
  int mFactor = 0;
  // Samples in each channel's history: (kTaps + factor - 1) / factor.
  int mDelay = 0;
  // Two doubles that the compiler keeps in one vector register where it has them.
  using Pair = double __attribute__((vector_size(2 * sizeof(double))));
  // mCoefficients[t][f / 2][f % 2]: weight of the sample t steps back in the point f / factor after it.
  std::array<std::array<Pair, kMaxFactor / 2>, kMaxDelay> mCoefficients{};
  // Per channel, the history twice over so that the last mDelay samples always lie in a row,
  // newest first, from mNewest.
  std::array<std::array<double, 2 * kMaxDelay>, kMaxChannels> mHistory{};
  int mNewest = 0;
  std::array<double, kMaxChannels> mPeaks{};
};

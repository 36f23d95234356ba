#pragma once

#include <array>

// The largest true peak per channel since the last Restart: the samples interpolated at four
// times the rate below 96 kHz and twice the rate below 192 kHz, and the samples themselves.
// Same arithmetic in the same order as libebur128's true-peak mode, so the readings are the
// library's to the bit: each sample is rounded to float, every interpolated point is a 49-tap
// Hann-windowed sinc summed in double from the newest sample to the oldest over the taps that
// are not zero, then rounded to float. Where the library's reading overflows the float to
// infinity, this one stays finite and at least the samples' peak.
//
// Each channel is interpolated a stretch of frames at a time, several frames side by side in
// the lanes of a vector, each lane doing one point's sum in the library's order.
//
// Holds everything in fixed arrays: set-up and feeding never allocate. One thread at a time.
class TruePeak
{
public:
  static constexpr int kMaxChannels = 64;

  // The code the interpolation runs: vectors of two doubles that every x86-64 processor has,
  // or AVX's four where the processor has it. Both give the same bits.
  enum class Kernel
  {
    kPlain,
    kAvx
  };
  static bool Runs(Kernel kernel);

  // Also restarts. A channel count or rate the library would refuse leaves no measurement.
  // Without a kernel, the fastest one this processor runs; one it does not run gives the plain.
  void SetUp(int channels, int rate);
  void SetUp(int channels, int rate, Kernel kernel);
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
  // Samples kept in front of each stretch: at least as many as a point weighs besides the newest.
  static constexpr int kHistory = kTaps / 2;
  static constexpr int kStretch = 256;

  template <typename SampleAt>
  void AddFrames(int frames, SampleAt sampleAt);

  int mChannels = 0;
  int mFactor = 0;
  // The largest magnitude of frames samples and of the points interpolated after them; rounds
  // the samples, which have their history in front.
  double (*mMeasure)(double* samples, int frames, const double* coefficients) = nullptr;
  // The weights of the points between samples: per point after the sample, the newest sample's
  // weight first.
  std::array<double, kTaps - 1> mCoefficients{};
  // Per channel, the last rounded samples, oldest first.
  std::array<std::array<double, kHistory>, kMaxChannels> mHistory{};
  // One channel's stretch behind its history, rounded by the kernel.
  std::array<double, kHistory + kStretch> mRounded{};
  std::array<double, kMaxChannels> mPeaks{};
};

#include "dsp/AutoGainLUFSMeters.h"
#include "dsp/SpectrumFeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
// The plug-in's eight meters and its spectrum feed, driven the way the audio thread drives them.
struct Meters
{
  // A side's momentary, short-term and integrated meters read one measurement.
  LoudnessMeasurement inLoudness{kSharedLoudnessMode}, outLoudness{kSharedLoudnessMode};
  AutoGainLUFSMomentary inMomentary{inLoudness}, outMomentary{outLoudness};
  AutoGainLUFSShortTerm inShortTerm{inLoudness}, outShortTerm{outLoudness};
  AutoGainLUFSIntegrated inIntegrated{inLoudness}, outIntegrated{outLoudness};
  AutoGainLUFSTruePeak inTruePeak, outTruePeak;
  SpectrumFeed spectrum;

  void Feed(double** channels, int nFrames)
  {
    inLoudness.Feed(channels, nFrames);
    inTruePeak.Process(channels, nFrames);
    outLoudness.Feed(channels, nFrames);
    outTruePeak.Process(channels, nFrames);
  }

  std::vector<AutoGainBase*> All()
  {
    return {&inMomentary, &inShortTerm, &inIntegrated, &inTruePeak,
            &outMomentary, &outShortTerm, &outIntegrated, &outTruePeak};
  }
  // Automation of the reset parameter restarts all but the true-peak meters.
  std::vector<AutoGainBase*> ResetByParameter()
  {
    return {&inShortTerm, &inIntegrated, &inMomentary, &outShortTerm, &outIntegrated, &outMomentary};
  }
};
} // namespace

// Each ring holds one impulse, of a height that changes from ring to ring, so every finished
// transform is flat: an array mixing two transforms would not be.
TEST(MeterConcurrency, AudioFeedsAndResetsWhileTheInterfaceReadsEverything)
{
  constexpr int kRate = 48000;
  constexpr int kBlock = 256;
  constexpr int kBlocks = 1500;
  Meters meters;
  for (AutoGainBase* m : meters.All())
  {
    m->SetNumChannels(2);
    m->SetSampleRate(kRate);
  }

  std::atomic<bool> audioDone{false};
  std::thread audio([&] {
    std::vector<double> left(kBlock), right(kBlock);
    double* channels[] = {left.data(), right.data()};
    long frame = 0;
    for (int b = 0; b < kBlocks; ++b)
    {
      for (int i = 0; i < kBlock; ++i, ++frame)
      {
        const double tone = 0.3 * std::sin(2.0 * 3.141592653589793 * 1000.0 * frame / kRate);
        left[i] = tone;
        right[i] = -tone;
      }
      meters.Feed(channels, kBlock);

      for (int i = 0; i < kBlock; ++i)
      {
        const long position = (frame - kBlock + i) % SpectrumFeed::kFFTSize;
        const double impulse = position == SpectrumFeed::kFFTSize / 2
                                 ? 0.1 * (1 + (frame / SpectrumFeed::kFFTSize) % 7) : 0.0;
        left[i] = right[i] = impulse;
      }
      meters.spectrum.Feed(channels, 2, kBlock);

      if (b % 50 == 49)
        for (AutoGainBase* m : meters.ResetByParameter())
          m->Reset();
      if (b % 500 == 499)
      {
        // A full reset on the audio thread, switching between mono and stereo.
        const int nChans = (b / 500) % 2 == 0 ? 1 : 2;
        for (AutoGainBase* m : meters.All())
        {
          m->Reset();
          m->SetNumChannels(nChans);
          m->SetSampleRate(kRate);
        }
      }
    }
    audioDone = true;
  });

  const auto expectWhole = [&](const double* magnitudes) {
    const auto [lo, hi] = std::minmax_element(magnitudes, magnitudes + SpectrumFeed::kNumMagnitudes);
    if (std::isfinite(*lo))
    {
      EXPECT_LT(*hi - *lo, 1e-6) << "torn spectrum";
    }
    return std::isfinite(*lo);
  };
  int reads = 0;
  while (!audioDone)
  {
    for (AutoGainBase* m : meters.All())
    {
      const double level = m->GetMaxInputLevel();
      EXPECT_FALSE(std::isnan(level));
    }
    EXPECT_GE(meters.inTruePeak.GetMaxInputLevel(), 0.0);

    expectWhole(meters.spectrum.GetSpectrumMagnitudes());
    // The editor's RESET button restarts all eight.
    if (++reads % 10 == 0)
      for (AutoGainBase* m : meters.All())
        m->Reset();
    std::this_thread::yield();
  }
  audio.join();
  EXPECT_TRUE(expectWhole(meters.spectrum.GetSpectrumMagnitudes()));
}

#include "dsp/Clipper.h"
#include "dsp/Limiter.h"
#include "dsp/SimpleComp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// A host block at 48 kHz with 4x oversampling: the modules see 512-frame slices at 192 kHz.
constexpr int kRate = 192000;
constexpr int kFrames = 512;
constexpr int kChannels = 2;

// Gaussian noise, by default around full scale so every module works on most samples.
class StereoBlock
{
public:
  explicit StereoBlock(double deviation = 0.5)
  {
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0.0, deviation);
    for (auto& channel : mSource)
    {
      channel.resize(kFrames);
      for (double& s : channel)
        s = noise(rng);
    }
    for (int c = 0; c < kChannels; ++c)
    {
      mWork[c].resize(kFrames);
      mPointers[c] = mWork[c].data();
    }
  }

  // Fresh input every block so a clipped block is not fed back in.
  double* const* refill()
  {
    for (int c = 0; c < kChannels; ++c)
      mWork[c] = mSource[c];
    return mPointers;
  }

private:
  std::vector<double> mSource[kChannels];
  std::vector<double> mWork[kChannels];
  double* mPointers[kChannels]{};
};

// Reported as seconds per sample per channel ("ns" in the output's SI prefix).
void reportPerSample(benchmark::State& state)
{
  state.counters["per_sample_channel"] = benchmark::Counter(
      static_cast<double>(kFrames) * kChannels,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The refill is part of every measurement; BM_Copy measures it alone.
void BM_Copy(benchmark::State& state)
{
  StereoBlock block;
  for (auto _ : state)
    benchmark::DoNotOptimize(block.refill());
  reportPerSample(state);
}

void BM_Clipper(benchmark::State& state)
{
  Clipper clipper;
  clipper.setNumChans(kChannels);
  clipper.setSoftClip(state.range(0) != 0);
  clipper.setGain(6.0);
  StereoBlock block;
  for (auto _ : state)
    clipper.process(block.refill(), kFrames);
  reportPerSample(state);
}

void BM_Limiter(benchmark::State& state)
{
  Limiter limiter;
  limiter.setSampleRate(kRate);
  limiter.setAutoRelease(false);
  limiter.setReleaseTime(100.0);
  limiter.setNumChans(kChannels);
  limiter.setGain(12.0);
  StereoBlock block;
  for (auto _ : state)
    limiter.process(block.refill(), kFrames);
  reportPerSample(state);
}

// Compressing all the time (rms, feedback) unless "quiet" keeps the level below the knee.
void BM_Compressor(benchmark::State& state)
{
  SimpleComp comp;
  comp.setSampleRate(kRate);
  comp.setAttack(10.0);
  comp.setRelease(100.0);
  comp.setThreshold(-20.0);
  comp.setRatio(4.0);
  comp.setKnee(0.5);
  comp.setRmsMode(state.range(0) != 0);
  comp.setFeedbackMode(state.range(1) != 0);
  comp.setNumChans(kChannels);
  StereoBlock block(state.range(2) != 0 ? 0.005 : 0.5);
  for (auto _ : state)
    comp.process(block.refill(), kFrames);
  reportPerSample(state);
}
} // namespace

BENCHMARK(BM_Copy);
BENCHMARK(BM_Clipper)->ArgName("soft")->Arg(0)->Arg(1);
BENCHMARK(BM_Limiter);
BENCHMARK(BM_Compressor)->ArgNames({"rms", "feedback", "quiet"})->ArgsProduct({{0, 1}, {0, 1}, {0, 1}});

BENCHMARK_MAIN();

#include "dsp/AutoGainLUFSMeters.h"
#include "dsp/SpectrumFeed.h"
#include "dsp/TruePeak.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <mutex>
#include <span>
#include <vector>

namespace
{
constexpr int kRate = 48000;

struct StereoBlock
{
  explicit StereoBlock(int frames) : left(frames), right(frames)
  {
    for (int i = 0; i < frames; ++i)
    {
      left[i] = 0.5 * std::sin(0.131 * i);
      right[i] = 0.4 * std::sin(0.071 * i + 1.0);
    }
  }
  double** channels() { return ptrs; }
  int frames() const { return static_cast<int>(left.size()); }

  std::vector<double> left, right;
  double* ptrs[2] = {left.data(), right.data()};
};

void StartStereo(std::span<AutoGainBase* const> meters)
{
  for (AutoGainBase* meter : meters)
  {
    meter->SetNumChannels(2);
    meter->SetSampleRate(kRate);
  }
}

benchmark::Counter PerFrame(benchmark::State& state, int frames)
{
  return benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// The eight meters of the plug-in (input and output of each kind), fed block by block: each
// on its own measurement, as before, and the three loudness kinds of a side sharing one.
static void BM_EightMetersSeparate(benchmark::State& state)
{
  AutoGainLUFSMomentary m[2];
  AutoGainLUFSShortTerm s[2];
  AutoGainLUFSIntegrated i[2];
  AutoGainLUFSTruePeak t[2];
  AutoGainBase* all[] = {&m[0], &s[0], &i[0], &t[0], &m[1], &s[1], &i[1], &t[1]};
  StartStereo(all);
  StereoBlock block(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (AutoGainBase* meter : all)
      meter->Process(block.channels(), block.frames());
  state.counters["time_per_frame"] = PerFrame(state, block.frames());
}
BENCHMARK(BM_EightMetersSeparate)->Arg(64)->Arg(512);

static void BM_EightMetersShared(benchmark::State& state)
{
  LoudnessMeasurement loudness[] = {LoudnessMeasurement(kSharedLoudnessMode), LoudnessMeasurement(kSharedLoudnessMode)};
  AutoGainLUFSMomentary m[] = {AutoGainLUFSMomentary(loudness[0]), AutoGainLUFSMomentary(loudness[1])};
  AutoGainLUFSShortTerm s[] = {AutoGainLUFSShortTerm(loudness[0]), AutoGainLUFSShortTerm(loudness[1])};
  AutoGainLUFSIntegrated i[] = {AutoGainLUFSIntegrated(loudness[0]), AutoGainLUFSIntegrated(loudness[1])};
  AutoGainLUFSTruePeak t[2];
  AutoGainBase* all[] = {&m[0], &s[0], &i[0], &t[0], &m[1], &s[1], &i[1], &t[1]};
  StartStereo(all);
  StereoBlock block(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (int side = 0; side < 2; ++side)
    {
      loudness[side].Feed(block.channels(), block.frames());
      t[side].Process(block.channels(), block.frames());
    }
  state.counters["time_per_frame"] = PerFrame(state, block.frames());
}
BENCHMARK(BM_EightMetersShared)->Arg(64)->Arg(512);

// The same eight measurements handing the library one frame per call under a lock held for the
// block: what the meters cost without gathering frames first.
static void BM_EightMetersOneFramePerCall(benchmark::State& state)
{
  const int modes[] = {EBUR128_MODE_M | EBUR128_MODE_HISTOGRAM, EBUR128_MODE_S,
                       EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM, EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM};
  std::vector<ebur128_state*> states;
  for (int k = 0; k < 8; ++k)
    states.push_back(ebur128_init(2, kRate, modes[k % 4]));
  std::mutex locks[8];
  StereoBlock block(static_cast<int>(state.range(0)));
  for (auto _ : state)
  {
    for (int k = 0; k < 8; ++k)
    {
      std::lock_guard<std::mutex> lock(locks[k]);
      for (int n = 0; n < block.frames(); ++n)
      {
        const double frame[] = {block.left[n], block.right[n]};
        ebur128_add_frames_double(states[k], frame, 1);
      }
    }
  }
  state.counters["time_per_frame"] = PerFrame(state, block.frames());
  for (ebur128_state* st : states)
    ebur128_destroy(&st);
}
BENCHMARK(BM_EightMetersOneFramePerCall)->Arg(64)->Arg(512);

// One stereo true-peak measurement, fed one array per channel (as the plug-in's meters do) or
// interleaved (as the render command's report does), at a rate interpolated 4x and one 2x, with
// the plain kernel (0) and the AVX one (1).
static bool SetUpTruePeak(TruePeak& truePeak, benchmark::State& state)
{
  const auto kernel = static_cast<TruePeak::Kernel>(state.range(1));
  if (!TruePeak::Runs(kernel))
  {
    state.SkipWithError("this processor does not run the kernel");
    return false;
  }
  truePeak.SetUp(2, static_cast<int>(state.range(0)), kernel);
  return true;
}

static void BM_TruePeakPlanar(benchmark::State& state)
{
  TruePeak truePeak;
  if (!SetUpTruePeak(truePeak, state))
    return;
  StereoBlock block(512);
  for (auto _ : state)
    truePeak.Add(block.channels(), block.frames());
  state.counters["time_per_frame"] = PerFrame(state, block.frames());
}
BENCHMARK(BM_TruePeakPlanar)->ArgsProduct({{kRate, 96000}, {0, 1}});

static void BM_TruePeakInterleaved(benchmark::State& state)
{
  TruePeak truePeak;
  if (!SetUpTruePeak(truePeak, state))
    return;
  StereoBlock block(512);
  std::vector<double> interleaved;
  for (int i = 0; i < block.frames(); ++i)
    interleaved.insert(interleaved.end(), {block.left[i], block.right[i]});
  for (auto _ : state)
    truePeak.Add(interleaved.data(), block.frames());
  state.counters["time_per_frame"] = PerFrame(state, block.frames());
}
BENCHMARK(BM_TruePeakInterleaved)->ArgsProduct({{kRate, 96000}, {0, 1}});

// The spectrum feed at the processing rate, transforms included.
static void BM_SpectrumFeed(benchmark::State& state)
{
  SpectrumFeed feed;
  StereoBlock block(static_cast<int>(state.range(0)));
  for (auto _ : state)
    feed.Feed(block.channels(), 2, block.frames());
  state.counters["time_per_frame"] = PerFrame(state, block.frames());
}
BENCHMARK(BM_SpectrumFeed)->Arg(64)->Arg(512);

BENCHMARK_MAIN();

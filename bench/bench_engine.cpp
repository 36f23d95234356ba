#include <benchmark/benchmark.h>

#include "bench/BenchEngine.h"

#include <memory>
#include <vector>

namespace
{
using namespace kl::bench;

enum ESetting
{
  kDefaults,
  kDemo,
  kFull,
};

// Real-time factor: seconds of audio processed per second of processing time.
void ReportRealTimeFactor(benchmark::State& state, double rate)
{
  state.counters["rtf"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock / rate,
                                             benchmark::Counter::kIsRate);
}

void ProcessEngine(benchmark::State& state, double rate, ESetting setting, int activeModule = -1)
{
  const auto plug = MakeEngine(rate);
  if (setting == kDemo)
    ApplyDemoSetting(*plug);
  if (setting == kFull)
    ApplyFullSetting(*plug);
  if (activeModule >= 0)
  {
    const int bypasses[] = {kParamEqBypass, kParamCompBypass, kParamClipBypass, kParamLimitBypass};
    for (int m = 0; m < kNumModules; ++m)
      Set(*plug, bypasses[m], m == activeModule ? 0.0 : 1.0);
  }
  const int frames = static_cast<int>(rate);
  const auto material = Material(rate, frames);
  auto in = material;
  std::vector<std::vector<double>> out(kChannels, std::vector<double>(kBlock));
  double* outputs[] = {out[0].data(), out[1].data()};
  int offset = 0;
  for (auto _ : state)
  {
    if (offset + kBlock > frames)
    {
      offset = 0;
      in = material;
    }
    double* inputs[] = {in[0].data() + offset, in[1].data() + offset};
    plug->ProcessBlock(inputs, outputs, kBlock);
    benchmark::DoNotOptimize(out[0][0]);
    offset += kBlock;
  }
  ReportRealTimeFactor(state, rate);
}

void BM_Defaults(benchmark::State& state)
{
  ProcessEngine(state, static_cast<double>(state.range(0)), kDefaults);
}

void BM_DemoSetting(benchmark::State& state)
{
  ProcessEngine(state, static_cast<double>(state.range(0)), kDemo);
}

// Six bells, the compressor at -20 dB, the clipper at +2 dB and the limiter at +3 dB: the setting
// bench/render-vs-ffmpeg.sh renders.
void BM_FullSetting(benchmark::State& state)
{
  ProcessEngine(state, static_cast<double>(state.range(0)), kFull);
}

// The split by module at 48 kHz: the demo setting with one module running and the other three
// bypassed, and with all four bypassed (oversampler, meters, spectrum and gains only).
void BM_OnlyModule(benchmark::State& state)
{
  ProcessEngine(state, 48000.0, kDemo, static_cast<int>(state.range(0)));
}

void BM_AllModulesBypassed(benchmark::State& state)
{
  const auto plug = MakeEngine(48000.0);
  ApplyDemoSetting(*plug);
  for (const int bypass : {kParamEqBypass, kParamCompBypass, kParamClipBypass, kParamLimitBypass})
    Set(*plug, bypass, 1.0);
  auto material = Material(48000.0, kBlock);
  std::vector<std::vector<double>> out(kChannels, std::vector<double>(kBlock));
  double* inputs[] = {material[0].data(), material[1].data()};
  double* outputs[] = {out[0].data(), out[1].data()};
  for (auto _ : state)
    plug->ProcessBlock(inputs, outputs, kBlock);
  ReportRealTimeFactor(state, 48000.0);
}

// The eight loudness meters alone, as the engine feeds them at 48 kHz.
void BM_EightMeters(benchmark::State& state)
{
  const auto plug = MakeEngine(48000.0);
  auto material = Material(48000.0, kBlock);
  double* channels[] = {material[0].data(), material[1].data()};
  for (auto _ : state)
  {
    plug->mInLoudness.Feed(channels, kBlock);
    plug->mInTruePeak.Process(channels, kBlock);
    plug->mOutLoudness.Feed(channels, kBlock);
    plug->mOutTruePeak.Process(channels, kBlock);
  }
  ReportRealTimeFactor(state, 48000.0);
}

// The oversampler alone at 4x with an empty chain.
void BM_OverSampler4x(benchmark::State& state)
{
  iplug::OverSampler<double> overSampler(iplug::k4x, 8, 8);
  overSampler.Reset(kBlock);
  auto material = Material(48000.0, kBlock);
  std::vector<std::vector<double>> out(kChannels, std::vector<double>(kBlock));
  double* inputs[] = {material[0].data(), material[1].data()};
  double* outputs[] = {out[0].data(), out[1].data()};
  for (auto _ : state)
    overSampler.ProcessBlock(inputs, outputs, kBlock, kChannels, kChannels, [](double** in, double** o, int n) {
      for (int c = 0; c < kChannels; ++c)
        std::copy(in[c], in[c] + n, o[c]);
    });
  ReportRealTimeFactor(state, 48000.0);
}
// The spectrum feed alone, fed the 2048 frames of one host block at 4x.
void BM_SpectrumFeed4x(benchmark::State& state)
{
  SpectrumFeed feed;
  auto material = Material(192000.0, 4 * kBlock);
  double* channels[] = {material[0].data(), material[1].data()};
  for (auto _ : state)
    feed.Feed(channels, kChannels, 4 * kBlock);
  ReportRealTimeFactor(state, 48000.0);
}
} // namespace

BENCHMARK(BM_Defaults)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSetting)->Arg(48000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoSetting)->Arg(44100)->Arg(48000)->Arg(96000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OnlyModule)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllModulesBypassed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EightMeters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverSampler4x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectrumFeed4x)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

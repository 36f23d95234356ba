// Cost of the oversampler's up- and downsampling per host sample and channel, for each factor.
// The block function only copies, so the figures are the resampling itself.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/iplug/OverSampler.h"

namespace
{

constexpr int kChannels = 2;
constexpr int kBlockSize = 512;

void OverSamplerProcessBlock(benchmark::State& state)
{
  const auto factor = static_cast<iplug::EFactor>(state.range(0));
  iplug::OverSampler<double> oversampler(factor, kChannels, kChannels);
  oversampler.Reset(kBlockSize);
  std::vector<std::vector<double>> input(kChannels, std::vector<double>(kBlockSize));
  std::vector<std::vector<double>> output(kChannels, std::vector<double>(kBlockSize));
  for (auto& channel : input)
    for (int i = 0; i < kBlockSize; ++i)
      channel[static_cast<std::size_t>(i)] = 0.5 * std::sin(0.01 * i);
  double* inputs[kChannels] = {input[0].data(), input[1].data()};
  double* outputs[kChannels] = {output[0].data(), output[1].data()};
  const iplug::OverSampler<double>::BlockProcessFunc copy = [](double** in, double** out, int n) {
    for (int ch = 0; ch < kChannels; ++ch)
      std::copy_n(in[ch], n, out[ch]);
  };
  for (auto _ : state)
  {
    oversampler.ProcessBlock(inputs, outputs, kBlockSize, kChannels, kChannels, copy);
    benchmark::DoNotOptimize(output[0].data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(oversampler.GetRate()) + "x");
  // Shown in seconds per host sample and channel.
  state.counters["per_sample_channel"] =
    benchmark::Counter(static_cast<double>(kBlockSize * kChannels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(OverSamplerProcessBlock)->DenseRange(iplug::kNone, iplug::k8x);

BENCHMARK_MAIN();

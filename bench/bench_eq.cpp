#include "dsp/equalizer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

// 48 kHz host with 4x oversampling, host blocks of 512 frames, stereo.
constexpr int kRate = 192000;
constexpr int kBlock = 512;

// A fresh block of music-like level for every call: filtering the same buffer over and
// over would decay it into denormals and measure those instead.
struct Block
{
  Block() : source(kBlock), left(kBlock), right(kBlock)
  {
    for (int i = 0; i < kBlock; ++i)
      source[static_cast<std::size_t>(i)] = 0.3 * std::sin(0.01 * i) + 0.2 * std::sin(0.37 * i);
  }

  double* const* refill()
  {
    std::copy(source.begin(), source.end(), left.begin());
    std::copy(source.begin(), source.end(), right.begin());
    return channels;
  }

  std::vector<double> source;
  std::vector<double> left;
  std::vector<double> right;
  double* channels[2] = {left.data(), right.data()};
};

void configure(eqBand& band, int type)
{
  band.Enable(true);
  band.SetType(static_cast<eqBand::EFilterType>(type));
  band.SetFreq(1000);
  band.SetGainDB(6.0);
  band.SetQ(1.0);
}

// Processes blocks through eq, after a settling time, calling beforeBlock before each.
template <class BeforeBlock>
void run(benchmark::State& state, equalizer& eq, int bands, BeforeBlock beforeBlock)
{
  Block block;
  for (int i = 0; i < 8; ++i)
    eq.process(block.refill(), kBlock);
  for (auto _ : state)
  {
    beforeBlock();
    eq.process(block.refill(), kBlock);
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_sample_channel"] = benchmark::Counter(
    static_cast<double>(state.iterations()) * kBlock * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["bands"] = bands;
}

// One band of each shape once its glide is over: only its own sections run.
void BM_BandSteady(benchmark::State& state)
{
  equalizer eq(1);
  eq.setSampleRate(kRate);
  configure(*eq.getBand(0), static_cast<int>(state.range(0)));
  run(state, eq, 1, [] {});
}

// One band of each shape whose frequency changes every block, so it always glides.
void BM_BandGliding(benchmark::State& state)
{
  equalizer eq(1);
  eq.setSampleRate(kRate);
  eqBand& band = *eq.getBand(0);
  configure(band, static_cast<int>(state.range(0)));
  int freq = 1000;
  run(state, eq, 1, [&] {
    freq = freq == 1000 ? 1100 : 1000;
    band.SetFreq(freq);
  });
}

// Six bands of typical shapes; mode 1 turns analog emulation on (every block re-applies
// the settings, so the bands glide without end), mode 2 dynamic mode.
void BM_SixBands(benchmark::State& state)
{
  equalizer eq(6);
  eq.setSampleRate(kRate);
  const int shapes[] = {eqBand::kFilterHP12, eqBand::kFilterLowShelf, eqBand::kFilterBell,
                        eqBand::kFilterBell, eqBand::kFilterHighShelf, eqBand::kFilterLP12};
  for (int b = 0; b < 6; ++b)
  {
    configure(*eq.getBand(b), shapes[b]);
    eq.getBand(b)->EnableAnalogEmulation(state.range(0) == 1);
    eq.getBand(b)->EnableDynamic(state.range(0) == 2);
  }
  run(state, eq, 6, [] {});
}

// One band of the demo setting's kind that modulates without end: a Bell with analog drift
// (mode 1) or in dynamic mode (mode 2), fed with music-like material whose level moves, so
// the drift and the dynamic gain change from block to block.
void BM_ModulatedBand(benchmark::State& state)
{
  equalizer eq(1);
  eq.setSampleRate(kRate);
  eqBand& band = *eq.getBand(0);
  configure(band, eqBand::kFilterBell);
  band.SetGainDB(state.range(0) == 1 ? 2.0 : -3.0);
  band.EnableAnalogEmulation(state.range(0) == 1);
  band.EnableDynamic(state.range(0) == 2);
  constexpr int kBlocks = 64;
  std::vector<double> material(static_cast<std::size_t>(kBlock * kBlocks));
  for (std::size_t i = 0; i < material.size(); ++i)
  {
    const double t = static_cast<double>(i) / kRate;
    const double beat = 0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * 8.0 * t);
    material[i] = beat * (0.3 * std::sin(2.0 * std::numbers::pi * 110.0 * t) + 0.2 * std::sin(2.0 * std::numbers::pi * 1320.0 * t));
  }
  Block block;
  int next = 0;
  for (auto _ : state)
  {
    const auto from = material.begin() + static_cast<std::ptrdiff_t>(next * kBlock);
    std::copy(from, from + kBlock, block.left.begin());
    std::copy(from, from + kBlock, block.right.begin());
    eq.process(block.channels, kBlock);
    benchmark::ClobberMemory();
    next = (next + 1) % kBlocks;
  }
  state.counters["ns_per_sample_channel"] = benchmark::Counter(
    static_cast<double>(state.iterations()) * kBlock * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One frame of the analyzer: 609 columns of one band's curve.
void BM_DrawnResponse(benchmark::State& state)
{
  equalizer eq(1);
  eq.setSampleRate(kRate);
  configure(*eq.getBand(0), eqBand::kFilterBell);
  const eqBand& band = *eq.getBand(0);
  for (auto _ : state)
    for (int x = 0; x < 609; ++x)
      benchmark::DoNotOptimize(band.GetMagAtFreq(20.0 * std::pow(1000.0, x / 608.0), false));
}

} // namespace

BENCHMARK(BM_BandSteady)->DenseRange(0, 20)->ArgName("shape");
BENCHMARK(BM_BandGliding)->DenseRange(0, 20)->ArgName("shape");
BENCHMARK(BM_SixBands)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode");
BENCHMARK(BM_ModulatedBand)->Arg(1)->Arg(2)->ArgName("mode");
BENCHMARK(BM_DrawnResponse);

BENCHMARK_MAIN();

#include "controls/KVGraphControl.h"
#include "controls/KVGraphDisplay.h"
#include "platform/igraphics/IGraphics.h"
#include "platform/iplug/IEditorDelegate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace iplug::igraphics;

namespace
{
constexpr int kBins = 8192;
constexpr int kRate = 44100;

// A pink-ish spectrum with a tone, in dB, as the spectrum feed hands it over.
std::vector<double> SpectrumFrame()
{
  std::vector<double> frame(kBins);
  for (int k = 0; k < kBins; ++k)
  {
    const double hz = k * kRate * 0.5 / kBins;
    frame[static_cast<std::size_t>(k)] = -30.0 - 10.0 * std::log10(1.0 + hz / 200.0) + (k == 372 ? 20.0 : 0.0);
  }
  return frame;
}

// A plot 1000 columns wide (label size 16 moves its left edge 32 px in).
KVGraphControl* MakePlot()
{
  auto* plot = new KVGraphControl(IRECT(0, 0, 1032, 432), kBins, kRate, 10, 22000, -120, 0, true, true, true,
                                  DEFAULT_STYLE.WithLabelText(IText(16.f)));
  plot->SetSampleRate(kRate);
  plot->SetYinterval(10);
  return plot;
}
} // namespace

// One frame of 8192 magnitudes into 1000 columns: bins, peaks, band smoothing and spline.
static void BM_GraphDataPath(benchmark::State& state)
{
  std::unique_ptr<KVGraphControl> plot(MakePlot());
  std::vector<double> frame = SpectrumFrame();
  for (auto _ : state)
  {
    plot->SetBlockData(frame.data(), true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GraphDataPath)->Unit(benchmark::kMicrosecond);

// One draw of the plot with scale, peaks, real-time curve and read-out.
static void BM_GraphDraw(benchmark::State& state)
{
  iplug::IEditorDelegate delegate;
  IGraphics graphics(delegate, 1032, 432, 60);
  KVGraphControl* plot = MakePlot();
  graphics.AttachControl(plot);
  plot->ShowReadOut(true);
  std::vector<double> frame = SpectrumFrame();
  plot->SetBlockData(frame.data(), true);
  for (auto _ : state)
    graphics.DrawAll();
}
BENCHMARK(BM_GraphDraw)->Unit(benchmark::kMicrosecond);

// One draw of the simple curve plot with 8192 points.
static void BM_GraphDisplayDraw(benchmark::State& state)
{
  iplug::IEditorDelegate delegate;
  IGraphics graphics(delegate, 1032, 432, 60);
  auto* display = new KVGraphDisplay(IRECT(0, 0, 1032, 432), kBins, kRate, 10, 22000, -120, 0, true, true, true,
                                     DEFAULT_STYLE.WithLabelText(IText(16.f)), true);
  graphics.AttachControl(display);
  display->SetSampleRate(kRate);
  std::vector<double> frame = SpectrumFrame();
  display->SetBlockData(frame.data(), true);
  for (auto _ : state)
    graphics.DrawAll();
}
BENCHMARK(BM_GraphDisplayDraw)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

#include <benchmark/benchmark.h>

#include "bench/BenchEngine.h"
#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"
#include "vocabulary/Parameters.h"
#include "vocabulary/Tags.h"

#include <memory>
#include <vector>

// The editor's cost on the user-interface thread, drawn off-screen: the first frame of an opening,
// a full redraw, and one 20 ms timer tick with the redraw of what it changed.

namespace
{
using namespace kl::bench;

constexpr double kRate = 48000.0;

// Plays the material through the plug-in, block after block.
class Player
{
public:
  explicit Player(KestroLumenfold& plug)
    : mPlug(plug)
    , mMaterial(Material(kRate, static_cast<int>(kRate)))
    , mOut(kChannels, std::vector<double>(kBlock))
  {
  }

  void Play(double seconds)
  {
    for (double due = seconds * kRate; due > 0.0; due -= kBlock)
    {
      if (mOffset + kBlock > static_cast<int>(mMaterial[0].size()))
        mOffset = 0;
      std::vector<std::vector<double>> in = {{mMaterial[0].begin() + mOffset, mMaterial[0].begin() + mOffset + kBlock},
                                             {mMaterial[1].begin() + mOffset, mMaterial[1].begin() + mOffset + kBlock}};
      double* inputs[] = {in[0].data(), in[1].data()};
      double* outputs[] = {mOut[0].data(), mOut[1].data()};
      mPlug.ProcessBlock(inputs, outputs, kBlock);
      mOffset += kBlock;
    }
  }

private:
  KestroLumenfold& mPlug;
  std::vector<std::vector<double>> mMaterial;
  std::vector<std::vector<double>> mOut;
  int mOffset = 0;
};

// What the figures are about: the equalizer page with the analyzer, the spectrum and six curves.
bool ShowsSpectrumAndSixCurves(KestroLumenfold& plug)
{
  const iplug::igraphics::IControl* analyzer = plug.GetUI()->GetControlWithTag(kCtrlTagSpectrum);
  if (!analyzer || analyzer->IsHidden())
    return false;
  for (int band = 0; band < kNumEqBands; ++band)
    if (!plug.mEqualizer->getBand(band)->IsEnabled())
      return false;
  return true;
}

// The demo setting (every module, six bands) after two seconds of music, its editor open.
std::unique_ptr<KestroLumenfold> EngineWithEditor(benchmark::State& state)
{
  auto plug = MakeEngine(kRate);
  ApplyDemoSetting(*plug);
  if (!plug->HostOpenEditor(false))
  {
    state.SkipWithError("the plug-in has no editor");
    return nullptr;
  }
  Player player(*plug);
  for (int tick = 0; tick < 100; ++tick)
  {
    player.Play(0.02);
    plug->HostTimerTick();
    plug->GetUI()->RenderFrame();
  }
  if (!ShowsSpectrumAndSixCurves(*plug))
  {
    state.SkipWithError("the editor does not show the analyzer with six bands");
    return nullptr;
  }
  return plug;
}

void BM_EditorOpen(benchmark::State& state)
{
  auto plug = MakeEngine(kRate);
  ApplyDemoSetting(*plug);
  for (auto _ : state)
  {
    if (!plug->HostOpenEditor(false))
    {
      state.SkipWithError("the plug-in has no editor");
      break;
    }
    state.PauseTiming();
    plug->HostCloseEditor();
    state.ResumeTiming();
  }
}

void BM_EditorFullRedraw(benchmark::State& state)
{
  const auto plug = EngineWithEditor(state);
  if (!plug)
    return;
  for (auto _ : state)
    plug->GetUI()->DrawAll();
}

// Every read-out changes between two ticks: 20 ms of music play first (not timed).
void BM_EditorIdleAndRedraw(benchmark::State& state)
{
  const auto plug = EngineWithEditor(state);
  if (!plug)
    return;
  Player player(*plug);
  for (auto _ : state)
  {
    state.PauseTiming();
    player.Play(0.02);
    state.ResumeTiming();
    plug->HostTimerTick();
    plug->GetUI()->RenderFrame();
  }
}
} // namespace

BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorIdleAndRedraw)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

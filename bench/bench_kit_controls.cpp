/*
 * Times the drawing of single kit controls, each attached alone to a graphics context sized to fit
 * it. A delegate supplies two parameters, so controls bound to index 0 (a dB level) or index 1 (a
 * switch) find one. DrawOne draws once before timing starts. Then, on each iteration, it runs an
 * optional feed that changes a value, as the idle timer would, and redraws everything. The meter
 * and knob feeds sweep a level upward from -60 dB in 0.7 dB steps and wrap back once the level
 * passes -1 dB.
 */
#include "controls/KCaptionControl.h"
#include "controls/KKnobControl.h"
#include "controls/KThresholdKnobControl.h"
#include "controls/KToggleControl.h"
#include "controls/KVMeter.h"
#include "controls/KVMeterRadial.h"
#include "controls/KVTabSwitchControl.h"
#include "platform/igraphics/IGraphics.h"
#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/IParam.h"

#include <benchmark/benchmark.h>

#include <functional>

using namespace iplug::igraphics;

namespace
{
// Two parameters behind the bound controls: a dB level and a switch.
class BenchDelegate : public iplug::IEditorDelegate
{
public:
  BenchDelegate()
  {
    // The level spans -60 to 0 dB in 0.1 dB steps and starts at -20 dB; the threshold knobs bound
    // to index 0 draw from it.
    mLevel.InitDouble("Threshold", -20.0, -60.0, 0.0, 0.1, "dB");
    mSwitch.InitBool("Switch", true);
  }
  iplug::IParam* GetParam(int paramIdx) override
  {
    // Index 0 gives the level and index 1 the switch; any other index gets null.
    return paramIdx == 0 ? &mLevel : (paramIdx == 1 ? &mSwitch : nullptr);
  }

private:
  iplug::IParam mLevel;
  iplug::IParam mSwitch;
};

// One control alone in a context just large enough for it, drawn once per iteration; the feed runs
// before each drawing as the idle timer would.
void DrawOne(benchmark::State& state, IControl* control, const std::function<void()>& feed = [] {})
{
  BenchDelegate delegate;
  const IRECT& r = control->GetRECT();
  // The context is one pixel larger than the control's right and bottom edges, so the last column
  // and row fit; for example, the 30x240 bar meter gets a 31x241 context.
  IGraphics graphics(delegate, static_cast<int>(r.R) + 1, static_cast<int>(r.B) + 1, 60);
  graphics.AttachControl(control);
  // This first draw happens before the timed loop, so it never counts in the measurement.
  graphics.DrawAll();
  for (auto _ : state)
  {
    feed();
    graphics.DrawAll();
  }
}

const IVStyle kStyle = DEFAULT_STYLE.WithDrawShadows(false);
} // namespace

static void BM_DrawTabSwitch(benchmark::State& state)
{
  DrawOne(state, new KVTabSwitchControl(IRECT(0.f, 0.f, 649.f, 36.f), nullptr,
                                        {"Equalizer", "Compressor", "Clipper", "Limiter"}, "", kStyle,
                                        EVShape::Rectangle, EDirection::Horizontal));
}
BENCHMARK(BM_DrawTabSwitch)->Unit(benchmark::kMicrosecond);

static void BM_DrawCaptionReadOut(benchmark::State& state)
{
  auto* caption = new KCaptionControl(IRECT(0.f, 0.f, 107.f, 71.f), kNoParameter, IText(38.f), kStyle, true,
                                      "Momentary (LUFS)");
  // The feed sets the same read-out text before every draw.
  DrawOne(state, caption, [caption] { caption->SetText("-14.2"); });
}
BENCHMARK(BM_DrawCaptionReadOut)->Unit(benchmark::kMicrosecond);

static void BM_DrawCaptionBound(benchmark::State& state)
{
  DrawOne(state, new KCaptionControl(IRECT(0.f, 0.f, 80.f, 48.f), 0, IText(14.f), kStyle, true, "Attack"));
}
BENCHMARK(BM_DrawCaptionBound)->Unit(benchmark::kMicrosecond);

static void BM_DrawBarMeter(benchmark::State& state)
{
  auto* meter = new KVMeter(IRECT(0.f, 0.f, 30.f, 240.f), kStyle, -60.f, 0.f, true, true);
  double level = -60.0;
  // The level starts at -60 and gains 0.7 per frame: after 84 steps it is -1.2, which is not above
  // -1, so the next step gives -0.5; that is above -1, so the level resets to -60. The sweep
  // repeats every 86 frames, and the value changes on every frame.
  DrawOne(state, meter, [meter, &level] { meter->SetValue(level = level > -1.0 ? -60.0 : level + 0.7); });
}
BENCHMARK(BM_DrawBarMeter)->Unit(benchmark::kMicrosecond);

static void BM_DrawRadialMeter(benchmark::State& state)
{
  auto* meter = new KVMeterRadial(IRECT(0.f, 0.f, 120.f, 240.f), kStyle, -60.f, 0.f, true);
  meter->SetScaleMarks({0.0, -6.0, -12.0, -18.0, -24.0, -36.0, -48.0});
  double level = -60.0;
  DrawOne(state, meter, [meter, &level] { meter->SetValue(level = level > -1.0 ? -60.0 : level + 0.7); });
}
BENCHMARK(BM_DrawRadialMeter)->Unit(benchmark::kMicrosecond);

static void BM_DrawThresholdKnob(benchmark::State& state)
{
  auto* knob = new KThresholdKnobControl(IRECT(0.f, 0.f, 120.f, 140.f), 0, "Threshold", kStyle, true, false,
                                         EDirection::Vertical, 4.0);
  double level = -60.0;
  DrawOne(state, knob, [knob, &level] { knob->SetMeterValue(level = level > -1.0 ? -60.0 : level + 0.7); });
}
BENCHMARK(BM_DrawThresholdKnob)->Unit(benchmark::kMicrosecond);

static void BM_DrawSharedKnob(benchmark::State& state)
{
  DrawOne(state, new KKnobControl(IRECT(0.f, 0.f, 120.f, 140.f), 0, "Threshold", kStyle, true, false,
                                  EDirection::Vertical, 4.0));
}
BENCHMARK(BM_DrawSharedKnob)->Unit(benchmark::kMicrosecond);

static void BM_DrawSharedToggle(benchmark::State& state)
{
  DrawOne(state, new KToggleControl(IRECT(0.f, 0.f, 60.f, 32.f), 1, "", kStyle, "OFF", "ON"));
}
BENCHMARK(BM_DrawSharedToggle)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

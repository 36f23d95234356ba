/*
 * Places the equaliser page: a bypass toggle, then a spectrum analyzer filling the page below the
 * button row, sized for kNumEqBands * kEqBandSettings values. Its integration time, sample rate
 * and block size are set before it is attached.
 */
#include "editor/MainGUI.h"

#include "platform/igraphics/IControls.h"

#include "editor/KSpectrumAnalyzerGUI.h"
#include "vocabulary/Modules.h"
#include "vocabulary/Parameters.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
// The analyzer draws with these until the editor feed gives it the processing rate.
constexpr double kInitialIntegrationMs = 1000.0;
constexpr int kInitialSampleRate = 44100;
// Passed to the analyzer as its block size.
constexpr int kMagnitudesPerFrame = 8192;
} // namespace

void MainGUI::DrawEQ(IGraphics* pGraphics)
{
  const IRECT& p = mPageRect;
  AttachBypassToggle(pGraphics, kParamEqBypass, kCtrlTagEqBypass, kPageGroupEqualizer);

  auto* analyzer = new KSpectrumAnalyzerGUI(IRECT(p.L, p.T + mButtonRect.H(), p.R, p.B), kNumEqBands * kEqBandSettings);
  analyzer->SetSpectrumIntegration(kInitialIntegrationMs);
  analyzer->SetSampleRate(kInitialSampleRate);
  analyzer->SetBlockSize(kMagnitudesPerFrame);
  pGraphics->AttachControl(analyzer, kCtrlTagSpectrum, kPageGroupEqualizer);
}

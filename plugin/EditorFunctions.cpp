#include "editor/KSpectrumAnalyzerGUI.h"
#include "editor/MainGUI.h"
#include "plugin/Identity.h"
#include "plugin/KestroLumenfold.h"

using iplug::igraphics::IGraphics;

void KestroLumenfold::InstallEditorFunctions()
{
  mMakeGraphicsFunc = [this] { return MakeEditorGraphics(); };
  mLayoutFunc = [this](IGraphics* pGraphics) { LayoutEditor(pGraphics); };
}

IGraphics* KestroLumenfold::MakeEditorGraphics()
{
  constexpr float kScale = 1.f;
#if defined(__APPLE__)
  // The bundle's shared resources hold the fonts.
  auto* graphics = new iplug::igraphics::IGraphicsMac(*this, identity::kEditorWidth, identity::kEditorHeight,
                                                      identity::kEditorFps, kScale);
  graphics->SetBundleID(identity::kBundleID);
  graphics->SetSharedResourcesSubPath(kPluginName);
  return graphics;
#else
  // Here the fonts come from the resources folder the graphics context searches by itself, so the
  // deliverable's module handle has nothing to add.
  return new iplug::igraphics::IGraphicsWin(*this, identity::kEditorWidth, identity::kEditorHeight,
                                            identity::kEditorFps, kScale);
#endif
}

void KestroLumenfold::LayoutEditor(IGraphics* pGraphics)
{
  mMainGUI = std::make_unique<MainGUI>(pGraphics, "Kestro Lumenfold");

  // The analyzer reads the engine's bands and edits them through their parameters, value index v
  // being parameter v.
  auto* analyzer = static_cast<KSpectrumAnalyzerGUI*>(pGraphics->GetControlWithTag(kCtrlTagSpectrum));
  for (int band = 0; band < kNumEqBands; ++band)
  {
    analyzer->AddEqBand(mEqualizer->getBand(band));
    for (int setting = 0; setting < kEqBandSettings; ++setting)
    {
      const int idx = EqParam(band, setting);
      analyzer->SetParamIdx(idx, idx);
    }
  }
}

void KestroLumenfold::OnUIClose()
{
  mMainGUI.reset();
}

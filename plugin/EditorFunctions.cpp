#include "editor/MainGUI.h"
#include "platform/igraphics/IGraphicsEditorView.h"
#include "plugin/Identity.h"
#include "plugin/KestroLumenfold.h"

using iplug::igraphics::IGraphics;

void KestroLumenfold::InstallEditorFunctions()
{
  mMakeGraphicsFunc = [this] { return MakeEditorGraphics(); };
  mLayoutFunc = [this](IGraphics* pGraphics) { LayoutEditor(pGraphics); };
  mMakeEditorViewFunc = iplug::igraphics::MakeEditorView;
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
  mMainGUI = std::make_unique<MainGUI>(pGraphics, kPluginTitle);
}

void KestroLumenfold::OnUIClose()
{
  mEditorControls = {};
  mMainGUI.reset();
}

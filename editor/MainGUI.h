#pragma once

#include <array>
#include <cstdint>

#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IVStyle.h"
#include "platform/iplug/WDLString.h"
#include "vocabulary/Tags.h"

// The editor's layout: builds every control of one editor opening on its graphics context.
// The owner keeps it until the context has destroyed its controls, whose actions refer to it
// (LOAD and SAVE keep the last preset path here).
//
// Threads: user-interface thread only.
class MainGUI
{
public:
  using IGraphics = iplug::igraphics::IGraphics;
  using IRECT = iplug::igraphics::IRECT;
  using IVStyle = iplug::igraphics::IVStyle;
  using IText = iplug::igraphics::IText;

  MainGUI(IGraphics* pGraphics, const char* title);

  // Column and page rectangles, then the pages, the loudness panel, the tabs and the faders.
  void DrawGUI(IGraphics* pGraphics);
  void DrawClip(IGraphics* pGraphics);
  void DrawComp(IGraphics* pGraphics);
  void DrawLimit(IGraphics* pGraphics);
  void DrawEQ(IGraphics* pGraphics);
  void DrawLUFS(IGraphics* pGraphics);
  // The dots panel: a status label, "All" and "None", and a grid of dot switches. The editor
  // attaches none of it: its tags overlap the loudness read-outs'.
  void DrawStatus(IGraphics* pGraphics);
  void DrawObjects(IGraphics* pGraphics);

  WDL_String mPresetPath;
  // State of dot n at index n - 1: 1 on, 0 off.
  std::array<uint8_t, kNumDots> mDotStates{};

  IRECT mTitleRect;
  IRECT mFooterRect;
  IRECT mMainRect;
  IRECT mModuleRect;
  IRECT mLoudnessRect;
  IRECT mPageRect;
  IRECT mLargeButtonRect{0.f, 0.f, 80.f, 48.f};
  IRECT mButtonRect{0.f, 0.f, 80.f, 32.f};

  IText mLabelText;
  IText mTabLabelText;
  IText mKnobValueText;
  IText mSmallText;
  IText mTinyText;
  IText mTabValueText;

  IVStyle mToggleStyle;
  IVStyle mTabStyle;
  IVStyle mInvisibleStyle;
  IVStyle mGroupStyle;
  IVStyle mButtonStyle;
  IVStyle mKnobStyle;
  IVStyle mMeterStyle;

private:
  void InitTextsAndStyles();
  void AttachFooter(IGraphics* pGraphics, const char* title);
  void AttachModuleTabs(IGraphics* pGraphics, float split);
  void AttachFaders(IGraphics* pGraphics, float split);
  // The page's bypass toggle, in its top-right corner.
  void AttachBypassToggle(IGraphics* pGraphics, int paramIdx, int ctrlTag, const char* group);
  // The clipper and limiter pages share everything but their group, parameters and texts.
  struct DynamicsPage;
  void DrawDynamicsPage(IGraphics* pGraphics, const DynamicsPage& page);
  void LoadPreset(iplug::igraphics::IControl* pCaller);
  void SavePreset(iplug::igraphics::IControl* pCaller);
};

/*
 * Builds the editor's frame. The constructor prepares texts, styles, background and fonts, turns
 * on mouse-over, and cuts the window into a footer row and a main area above it. DrawGUI then
 * splits the main area into a loudness column and a module column. It computes the page rectangle
 * that every module page uses, builds the pages, and attaches the tab strip and the input and
 * output faders. The rectangles must be set before the Draw and Attach calls that read them.
 */
#include "editor/MainGUI.h"

#include "platform/igraphics/IControls.h"

#include <iostream>

#include "controls/KVTabSwitchControl.h"
#include "editor/EditorFonts.h"
#include "editor/ModuleTabs.h"
#include "editor/Palette.h"
#include "vocabulary/Parameters.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
constexpr float kMargin = 8.f;
constexpr float kFooterHeight = 60.f;
constexpr float kTabStripHeight = 36.f;
constexpr float kFaderWidth = 48.f;
constexpr float kPageInset = 4.f;
// Share of the main area's width given to the loudness column.
constexpr double kLoudnessColumnShare = 0.3;
} // namespace

MainGUI::MainGUI(IGraphics* pGraphics, const char* title)
{
  InitTextsAndStyles();

  pGraphics->AttachPanelBackground(palette::kDark);

  LoadEditorFonts(*pGraphics, EditorFonts(), std::cerr);

  pGraphics->EnableTooltips(false);
  pGraphics->EnableMouseOver(true);

  const auto w = static_cast<float>(pGraphics->Width());
  const auto h = static_cast<float>(pGraphics->Height());
  // The title takes the left third of the width inside the margins. For example, with w = 900 the
  // title ends at 8 + 884 / 3 ≈ 302.7.
  const float titleRight = kMargin + (w - 2.f * kMargin) / 3.f;
  const float footerTop = h - kMargin - kFooterHeight;
  mTitleRect = IRECT(kMargin, footerTop, titleRight, h - kMargin);
  mFooterRect = IRECT(titleRight, footerTop, w - kMargin, h - kMargin);
  // The main area runs from the top margin down to the top of the footer.
  mMainRect = IRECT(kMargin, kMargin, w - kMargin, footerTop);

  AttachFooter(pGraphics, title);
  DrawGUI(pGraphics);
}

void MainGUI::DrawGUI(IGraphics* pGraphics)
{
  const IRECT& main = mMainRect;
  // For example, a main area 884 wide starting at 8 splits at 8 + 265.2 = 273.2.
  const float split = main.L + static_cast<float>(static_cast<double>(main.R - main.L) * kLoudnessColumnShare);
  mLoudnessRect = IRECT(main.L, main.T, split, main.B);
  mModuleRect = IRECT(split, main.T, main.R, main.B);
  // The page sits below the tab strip, between the two fader columns, inset on every side.
  mPageRect = IRECT(split + kFaderWidth + kPageInset, main.T + kTabStripHeight + kPageInset,
                    main.R - kFaderWidth - kPageInset, main.B - kPageInset);

  // These pages place their controls inside mPageRect, so it must be computed first.
  DrawClip(pGraphics);
  DrawComp(pGraphics);
  DrawLimit(pGraphics);
  DrawEQ(pGraphics);
  DrawLUFS(pGraphics);

  AttachModuleTabs(pGraphics, split);
  AttachFaders(pGraphics, split);
}

void MainGUI::AttachModuleTabs(IGraphics* pGraphics, float split)
{
  const IRECT& main = mMainRect;
  const IVStyle style = mTabStyle.WithDrawFrame(true)
                          .WithFrameThickness(2.f)
                          .WithColor(EVColor::kFG, COLOR_GRAY)
                          .WithColor(EVColor::kPR, palette::kAmber)
                          .WithColor(EVColor::kFR, palette::kDark)
                          .WithColor(EVColor::kHL, COLOR_GRAY);
  // The tab strip spans the module column between the faders, above the pages.
  IControl* tabs =
    new KVTabSwitchControl(IRECT(split + kFaderWidth, main.T, main.R - kFaderWidth, main.T + kTabStripHeight),
                           ModuleTabsAction, {"Equalizer", "Compressor", "Clipper", "Limiter"}, "", style,
                           EVShape::Rectangle, EDirection::Horizontal);
  tabs->SetTooltip("Click on a tab to show the module's controls, drag and drop them to change module order");
  pGraphics->AttachControl(tabs, kCtrlTagModuleTabs, "");
}

void MainGUI::AttachFaders(IGraphics* pGraphics, float split)
{
  const IRECT& main = mMainRect;
  const IVStyle style = DEFAULT_STYLE.WithHideCursor(true)
                          .WithColors({COLOR_TRANSPARENT, palette::kAmber, palette::kLightGrey, palette::kFrameGrey,
                                       IColor(10, 0, 0, 0), IColor(60, 0, 0, 0), IColor(64, 255, 205, 67),
                                       IColor(255, 0, 255, 0), IColor(255, 0, 0, 255)})
                          .WithLabelText(mSmallText)
                          .WithValueText(mSmallText.WithVAlign(EVAlign::Bottom));
  // Each fader is a vertical slider bound to its parameter, attached without a tag.
  auto fader = [&](const IRECT& bounds, int paramIdx, const char* label) {
    pGraphics->AttachControl(new IVSliderControl(bounds, paramIdx, label, style, true, EDirection::Vertical, 4.0, 8.f,
                                                 2.f, false, 0.f, 0.f));
  };
  // The input fader sits left of the page and the output fader right of it, both starting under
  // the tab strip.
  fader(IRECT(split, main.T + kTabStripHeight, split + kFaderWidth, main.B), kParamInputGain, "INPUT");
  fader(IRECT(main.R - kFaderWidth, main.T + kTabStripHeight, main.R, main.B), kParamOutputGain, "OUTPUT");
}

void MainGUI::AttachBypassToggle(IGraphics* pGraphics, int paramIdx, int ctrlTag, const char* group)
{
  // The toggle is sized like mButtonRect and placed in the page's top-right corner. Its label is
  // hidden, and it reads "Bypass" in both states.
  pGraphics->AttachControl(new IVToggleControl(mPageRect.GetFromTRHC(mButtonRect.W(), mButtonRect.H()), paramIdx, "",
                                               mToggleStyle.WithShowLabel(false), "Bypass", "Bypass"),
                           ctrlTag, group);
}

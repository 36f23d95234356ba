/*
 * Builds the title area and footer, and handles loading and saving presets. The title cell holds
 * the title, a sub-caption and an invisible button over its lower part that opens the about box.
 * The footer rect is split into six equal cells, each with a button-sized control centred in it,
 * and cell 2 stays empty. Load and save prompt for an .fxp file and pass the chosen path to the
 * plug-in as a NUL-terminated message. mPresetPath keeps the last path and seeds the save dialog.
 */
#include "editor/MainGUI.h"

#include "platform/igraphics/IControls.h"

#include <string>

#include "editor/AboutBox.h"
#include "editor/PresetPaths.h"
#include "vocabulary/Parameters.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
constexpr int kFooterCells = 6;
constexpr int kBypassCell = 0;
constexpr int kSyncCell = 1;
constexpr int kLoadCell = 3;
constexpr int kSaveCell = 4;
constexpr int kHelpCell = 5;
constexpr float kTitleTextSize = 30.f;
// The about button leaves the top of the title cell to the title text.
constexpr float kAboutTop = 20.f;

// The caller's delegate is used without a check, so it must have one.
void SendPath(IControl* pCaller, int msgTag, const WDL_String& path)
{
  // With its terminating NUL, which the receiver looks for within the size given.
  pCaller->GetDelegate()->SendArbitraryMsgFromUI(msgTag, 0, path.GetLength() + 1, path.Get());
}

void ToggleTooltips(IControl* pCaller)
{
  SplashClickActionFunc(pCaller);
  IGraphics* ui = pCaller->GetUI();
  // Flips tooltips for the whole UI.
  ui->EnableTooltips(!ui->TooltipsEnabled());
}

void ShowAbout(IControl* pCaller)
{
  const std::string caption = std::string("Built on ") + BuildDate();
  pCaller->GetUI()->ShowMessageBox(AboutText().c_str(), caption.c_str(), kMB_OK);
}
} // namespace

void MainGUI::AttachFooter(IGraphics* pGraphics, const char* title)
{
  const IRECT& t = mTitleRect;
  pGraphics->AttachControl(new ITextControl(t, title,
                                            IText(kTitleTextSize, COLOR_GRAY, "Title", EAlign::Center, EVAlign::Top),
                                            COLOR_TRANSPARENT, true));
  // With a title size of 30, the sub-caption spans from 42 to 58 below the cell's top.
  pGraphics->AttachControl(new ITextControl(IRECT(t.L, t.T + kTitleTextSize + 12.f, t.R, t.T + kTitleTextSize + 28.f),
                                            "Made in Italy",
                                            IText(16.f, COLOR_GRAY, "Text", EAlign::Near, EVAlign::Middle),
                                            COLOR_TRANSPARENT, true));
  // The button starts 20 pixels down, so it covers the sub-caption and the rest of the cell under
  // the title's top. Its style draws nothing.
  pGraphics->AttachControl(new IVButtonControl(IRECT(t.L, t.T + kAboutTop, t.R, t.B), ShowAbout, "", mInvisibleStyle,
                                               false, false, EVShape::Rectangle));

  auto cell = [this](int k) {
    // Cell k is the k-th of six equal horizontal slices, with a rect of the button's size centred
    // inside it.
    return mFooterRect.SubRectHorizontal(kFooterCells, k).GetCentredInside(mButtonRect.W(), mButtonRect.H());
  };
  const IVStyle toggleStyle = mToggleStyle.WithShowLabel(false);
  pGraphics->AttachControl(
    new IVToggleControl(cell(kBypassCell), kParamGlobalBypass, "", toggleStyle, "BYPASS", "BYPASS"));
  pGraphics->AttachControl(new IVToggleControl(cell(kSyncCell), kParamSyncTimes, "SYNC.", toggleStyle, "SYNC.", "SYNC."));
  pGraphics->AttachControl(new IVButtonControl(
    cell(kLoadCell), [this](IControl* pCaller) { LoadPreset(pCaller); }, "LOAD", mButtonStyle, true, true,
    EVShape::Rectangle));
  pGraphics->AttachControl(new IVButtonControl(
    cell(kSaveCell), [this](IControl* pCaller) { SavePreset(pCaller); }, "SAVE", mButtonStyle, true, true,
    EVShape::Rectangle));
  pGraphics->AttachControl(
    new IVToggleControl(cell(kHelpCell), ToggleTooltips, "HELP", mButtonStyle.WithShowLabel(false), "HELP", "HELP", false));
}

void MainGUI::LoadPreset(IControl* pCaller)
{
  SplashClickActionFunc(pCaller);
  // The dialog writes the chosen file into mPresetPath, and empties it when cancelled.
  WDL_String folder;
  pCaller->GetUI()->PromptForFile(mPresetPath, folder, EFileAction::Open, "fxp");
  // Nothing is sent on cancel. Because the dialog empties mPresetPath then, the next save dialog
  // opens with no name or folder.
  if (mPresetPath.GetLength() > 0)
    SendPath(pCaller, kMsgTagLoadPreset, mPresetPath);
}

void MainGUI::SavePreset(IControl* pCaller)
{
  SplashClickActionFunc(pCaller);
  // The last path is split into the dialog's default name and folder. For example, "/a/b/x.fxp"
  // gives "x.fxp" and "/a/b".
  WDL_String fileName(FileNameOf(mPresetPath.Get()).c_str());
  WDL_String folder(FolderOf(mPresetPath.Get()).c_str());
  pCaller->GetUI()->PromptForFile(fileName, folder, EFileAction::Save, "fxp");
  // fileName is a separate copy, so cancelling leaves mPresetPath as it was.
  if (fileName.GetLength() == 0)
    return;
  // Kept so the next save dialog starts from this file.
  mPresetPath.Set(fileName.Get());
  SendPath(pCaller, kMsgTagSavePreset, mPresetPath);
}

/*
 * Builds the loudness column. At the bottom is a RESET button that sends a reset message with no
 * data. Above it are two labelled boxes, Input over Output, each a 2x2 grid of captions for the
 * momentary, short term, integrated and true peak readings. DrawLUFS shrinks mLoudnessRect by the
 * reset row, and that change stays for any later user of the rect. In each box the read-out tags
 * run consecutively from its first tag, in kReadOuts order.
 */
#include "editor/MainGUI.h"

#include "platform/igraphics/IControls.h"

#include "controls/KCaptionControl.h"
#include "editor/Palette.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
constexpr float kResetRowHeight = 64.f;
constexpr float kBoxMargin = 8.f;
constexpr float kResetSideInset = 48.f;
constexpr float kReadOutInset = 18.f;
// The read-outs sit lower in their box than the inset alone, below the box's label.
constexpr float kReadOutShift = 6.f;
constexpr float kReadOutScale = 0.8f;

// The row and column pick a cell in the box's 2x2 grid, and frame is the colour of that read-out's
// own outline.
struct ReadOut
{
  int row;
  int column;
  const char* label;
  IColor frame;
};

// Momentary, short term, integrated and true peak, in the order of their control tags.
constexpr int kReadOutsPerBox = 4;
const ReadOut kReadOuts[kReadOutsPerBox] = {
  {0, 0, "Momentary (LUFS)", IColor(255, 255, 205, 67)},
  {0, 1, "Short term (LUFS)", IColor(255, 205, 255, 67)},
  {1, 0, "Integrated (LUFS)", IColor(255, 255, 67, 205)},
  {1, 1, "True Peak (dB)", IColor(255, 67, 255, 255)},
};

// The frame colour goes in the fourth of the nine colour slots, the one the frame is drawn with.
// Background and foreground are transparent.
IVStyle ReadOutStyle(const IColor& frame)
{
  return DEFAULT_STYLE.WithHideCursor(true)
    .WithShowLabel(true)
    .WithShowValue(true)
    .WithDrawFrame(true)
    .WithDrawShadows(false)
    .WithEmboss(false)
    .WithRoundness(0.2f)
    .WithFrameThickness(2.f)
    .WithColors({COLOR_TRANSPARENT, COLOR_TRANSPARENT, palette::kLightGrey, frame, IColor(10, 0, 0, 0),
                 IColor(60, 0, 0, 0), IColor(255, 0, 0, 0), IColor(255, 0, 255, 0), IColor(255, 0, 0, 255)})
    .WithLabelText(IText(20.f, COLOR_GRAY, "Text", EAlign::Center, EVAlign::Middle))
    .WithValueText(IText(38.f, palette::kLightGrey, "Text", EAlign::Center, EVAlign::Middle));
}

// A labelled box with its four read-outs, tagged from firstTag on.
void AttachLoudnessBox(IGraphics* pGraphics, const IRECT& box, const char* name, int firstTag, const IVStyle& boxStyle)
{
  pGraphics->AttachControl(new IVGroupControl(box, name, 0.f, boxStyle));
  // For example, a box spanning 0..300 across and 0..200 down gives an inner area of 18..282
  // across and 24..188 down. The cell at (0,0) is then 18..150 by 24..106 before being scaled to
  // 80% about its centre.
  const IRECT inner = box.GetPadded(-kReadOutInset).GetVShifted(kReadOutShift);
  const IText text(38.f, palette::kLightGrey, "Text", EAlign::Center, EVAlign::Middle);
  for (int i = 0; i < kReadOutsPerBox; ++i)
  {
    const ReadOut& r = kReadOuts[i];
    const IRECT cell = inner.GetGridCell(r.row, r.column, 2, 2).GetScaledAboutCentre(kReadOutScale);
    // The caption is bound to no parameter, so it shows only what is set through its tag.
    pGraphics->AttachControl(new KCaptionControl(cell, kNoParameter, text, ReadOutStyle(r.frame), true, r.label),
                             firstTag + i);
  }
}

void ResetLoudness(IControl* pCaller)
{
  pCaller->GetDelegate()->SendArbitraryMsgFromUI(kMsgTagResetLoudness, kNoTag, 0, nullptr);
  SplashClickActionFunc(pCaller);
}
} // namespace

void MainGUI::DrawLUFS(IGraphics* pGraphics)
{
  // A copy is taken first, because mLoudnessRect is overwritten on the next lines.
  const IRECT column = mLoudnessRect;
  const IRECT resetRow = column.GetFromBottom(kResetRowHeight);
  mLoudnessRect = column.GetReducedFromBottom(kResetRowHeight);

  const IVStyle resetStyle =
    mToggleStyle.WithShowLabel(true)
      .WithFrameThickness(2.f)
      .WithLabelText(IText(34.f, palette::kAmber, "Text", EAlign::Center, EVAlign::Middle));
  // The button is padded 8 pixels all round, then a further 48 on the left and right.
  pGraphics->AttachControl(new IVButtonControl(resetRow.GetPadded(-kBoxMargin).GetHPadded(-kResetSideInset),
                                               ResetLoudness, "RESET", resetStyle, true, true, EVShape::Rectangle));

  const IRECT& c = mLoudnessRect;
  // Each half is padded by 8 pixels, so the two boxes sit 16 pixels apart.
  const float half = c.H() / 2.f;
  const IRECT input = IRECT(c.L, c.T, c.R, c.T + half).GetPadded(-kBoxMargin);
  const IRECT output = IRECT(c.L, c.T + half, c.R, c.B).GetPadded(-kBoxMargin);
  AttachLoudnessBox(pGraphics, input, "Input", kCtrlTagInMomentary, mGroupStyle);
  AttachLoudnessBox(pGraphics, output, "Output", kCtrlTagOutMomentary, mGroupStyle);
}

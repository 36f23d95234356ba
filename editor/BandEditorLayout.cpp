/*
 * Computes the band editor's positions from the plot and the selected dot alone; every size is
 * fixed except the saturation slider's width. Horizontally the captions run shape, frequency,
 * gain, away from the dot and towards the plot's wider side. Vertically the toggle row starts
 * level with the dot, is lifted for a boosted band and is kept within the plot, and the captions
 * and the Q slider stack below it.
 */
#include "editor/BandEditorLayout.h"

using iplug::igraphics::IRECT;

namespace
{
constexpr float kDotGap = 16.f;
constexpr float kCaptionGap = 8.f;
constexpr float kToggleRowGap = 8.f;
constexpr float kQSliderGap = 16.f;
constexpr float kSatSliderGap = 4.f;
// The toggles of a boosted band move out of the way of its curve.
constexpr float kBoostLift = 3.f * BandEditorLayout::kToggleSize;
// Room kept below the toggle row for the captions and the Q slider.
constexpr float kRoomBelowRow = 72.f;
constexpr float kBottomMargin = 10.f;
} // namespace

BandEditorLayout BandEditorLayout::Make(const IRECT& plot, const IRECT& dot, double gainDB, float satAmountSliderWidth)
{
  BandEditorLayout layout;
  // A dot right of the plot's centre puts the editor on its left side.
  const bool leftOfDot = dot.L > (plot.L + plot.R) / 2.f;
  const float step = kCaptionWidth + kCaptionGap;

  float rowStart = 0.f;
  float rowEnd = 0.f;
  if (leftOfDot)
  {
    layout.shapeCaption.x = dot.L - kDotGap - kCaptionWidth;
    layout.freqCaption.x = layout.shapeCaption.x - step;
    layout.gainCaption.x = layout.freqCaption.x - step;
    layout.qSlider.x = layout.freqCaption.x;
    layout.satAmountSlider.x = layout.gainCaption.x - kSatSliderGap - satAmountSliderWidth;
    rowStart = layout.gainCaption.x;
    rowEnd = layout.shapeCaption.x + kCaptionWidth;
  }
  else
  {
    layout.shapeCaption.x = dot.R + kDotGap;
    layout.freqCaption.x = layout.shapeCaption.x + step;
    layout.gainCaption.x = layout.freqCaption.x + step;
    layout.qSlider.x = layout.shapeCaption.x;
    layout.satAmountSlider.x = layout.gainCaption.x + kCaptionWidth + kSatSliderGap;
    rowStart = layout.gainCaption.x + kCaptionWidth;
    rowEnd = layout.shapeCaption.x;
  }

  float rowTop = dot.MH() - kToggleSize / 2.f;
  if (gainDB > 0.0)
    rowTop -= kBoostLift;
  if (rowTop < plot.T)
    rowTop = plot.T;
  // This runs after the top clamp, so it wins when both apply. Example: with T 0, B 400 and the
  // dot centred at row 380, rowTop 368 gives 392 + 72 = 464 > 400, so rowTop moves by 390 - 464,
  // to 294.
  if (const float rowBottom = rowTop + kToggleSize; rowBottom + kRoomBelowRow > plot.B)
    rowTop += (plot.B - kBottomMargin) - (rowBottom + kRoomBelowRow);
  const float rowBottom = rowTop + kToggleSize;

  const float captionTop = rowBottom + kToggleRowGap;
  layout.shapeCaption.y = layout.freqCaption.y = layout.gainCaption.y = captionTop;
  layout.qSlider.y = captionTop + kCaptionHeight + kQSliderGap;
  layout.satAmountSlider.y = rowTop;

  // Cells counted from the gain end; rowEnd - rowStart is negative right of the dot.
  const float cell = (rowEnd - rowStart) / static_cast<float>(kNumToggles);
  // The row is 196 pixels long (three captions and two gaps), so each of the five cells is 39.2
  // wide, and toggle 0, saturation, sits at the gain end.
  for (int i = 0; i < kNumToggles; ++i)
  {
    const float centre = rowStart + (static_cast<float>(i) + 0.5f) * cell;
    layout.toggles[i] = {centre - kToggleSize / 2.f, rowTop};
  }
  return layout;
}

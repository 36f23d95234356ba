/*
 * Paints the analyzer each frame. First come the scale plot, one spectrum plot and the read-out.
 * Then, clipped to the plot, it draws every enabled band's response, the sum of the heard bands
 * and the listen shading. Last, unclipped, it draws the dots, the selected band's editor and the
 * tooltip. DrawControlPoint rebuilds mDotRects, which the editor's layout and the shading read;
 * the shading runs before it, so it uses the rectangles of the frame before. Response curves pass
 * through BandResponse caches and ThinCurve before they reach the path.
 */
#include <algorithm>
#include <cmath>

#include "editor/ColumnCurve.h"
#include "editor/KSpectrumAnalyzerGUI.h"
#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{
const IColor kBandColors[] = {COLOR_RED, COLOR_ORANGE, COLOR_YELLOW, COLOR_GREEN, COLOR_BLUE, COLOR_INDIGO};
constexpr float kCurveOpacity = 0.3f;
constexpr float kSelectedCurveOpacity = 0.6f;
constexpr float kMutedLightening = 0.8f;
constexpr float kSumThickness = 2.f;
constexpr IColor kListenShading(153, 0, 0, 0);
constexpr double kListenSpread = 60.0;
constexpr float kSelectedDotRadius = 12.f;
constexpr float kHoveredDotRadius = 9.f;
constexpr float kDotRadius = 6.f;
constexpr float kSourceMarkOffset = 6.f;
constexpr float kSourceMarkSize = 18.f;
constexpr float kTooltipOffset = 10.f;
// How far a thinned curve may pass from a left-out column's point: far below what shows.
constexpr float kCurveTolerance = 0.05f;

// Which sides of its dot a band in listen mode darkens.
enum EShadedSides
{
  kShadeNone = 0,
  kShadeLeft = 1,
  kShadeRight = 2
};

// Low-pass and high-shelf shapes shade the left side, high-pass and low-shelf shapes the right.
// Bell, band-pass and notch shade both sides, and all-pass and tilt shade neither.
int ListenShadedSides(eqBand::EFilterType type)
{
  switch (type)
  {
    case eqBand::kFilterLPReso:
    case eqBand::kFilterLP6:
    case eqBand::kFilterLP12:
    case eqBand::kFilterLP18:
    case eqBand::kFilterLP24:
    case eqBand::kFilterHSReso:
    case eqBand::kFilterHighShelf:
    case eqBand::kFilterLP48:
      return kShadeLeft;
    case eqBand::kFilterHPReso:
    case eqBand::kFilterHP6:
    case eqBand::kFilterHP12:
    case eqBand::kFilterHP18:
    case eqBand::kFilterHP24:
    case eqBand::kFilterLSReso:
    case eqBand::kFilterLowShelf:
    case eqBand::kFilterHP48:
      return kShadeRight;
    case eqBand::kFilterBell:
    case eqBand::kFilterBandPass:
    case eqBand::kFilterNotch:
      return kShadeLeft | kShadeRight;
    case eqBand::kFilterAllPass:
    case eqBand::kFilterTilt:
      break;
  }
  return kShadeNone;
}
} // namespace

void KSpectrumAnalyzerGUI::Draw(IGraphics& g)
{
  // Runs before anything in this frame reads mSelectedBand.
  DropSelectionOfSwitchedOffBand();
  const bool selected = mSelectedBand >= 0;
  // Peak curves show only while a band is selected, and the pointer read-out only while none is.
  mInputPlot->ShowPeakValues(selected);
  mSidePlot->ShowPeakValues(selected);
  mReadOutPlot->ShowReadOut(!selected);

  mScalePlot->Draw(g);
  // A selected band fed from the side signal swaps in the side spectrum; otherwise the input's is
  // drawn.
  if (selected && mBands[mSelectedBand]->GetSource() == eqBand::kSourceSide)
    mSidePlot->Draw(g);
  else
    mInputPlot->Draw(g);
  mReadOutPlot->Draw(g);

  g.PathClipRegion(mPlotRect);
  DrawEqLine(g);
  DrawListenShading(g);
  // Dots, their marks and the band editor show whole also where they pass the plot's edge.
  g.PathClipRegion();
  DrawControlPoint(g);
  DrawTooltip(g);
}

void KSpectrumAnalyzerGUI::DrawEqLine(IGraphics& g)
{
  // Colours are handed out once per band, cycling through the six: band 6 gets red again, like
  // band 0.
  while (mBandColors.size() < mBands.size())
    mBandColors.push_back(kBandColors[mBandColors.size() % std::size(kBandColors)]);

  const AnalyzerAxes axes = Axes();
  const int firstColumn = static_cast<int>(mPlotRect.L);
  mColumnFreqs.clear();
  // One frequency for each whole pixel column from the plot's left edge; every level vector below
  // is indexed the same way.
  for (int x = firstColumn; x < mPlotRect.R; ++x)
    mColumnFreqs.push_back(axes.ColumnFrequency(x));
  mSumDB.assign(mColumnFreqs.size(), 0.0);
  mResponses.resize(2 * mBands.size());
  // Index 2i holds band i's response, 2i + 1 its dynamic one.
  const auto responseDB = [&](std::size_t i, bool dynamic) -> const std::vector<double>& {
    return mResponses[2 * i + (dynamic ? 1 : 0)].Levels(*mBands[i], dynamic, mColumnFreqs);
  };
  const auto addToSum = [&](const std::vector<double>& levels) {
    for (std::size_t x = 0; x < mSumDB.size(); ++x)
      mSumDB[x] += levels[x];
  };

  const float midHeight = mPlotRect.MH();
  g.PathClear();
  for (std::size_t i = 0; i < mBands.size(); ++i)
  {
    const eqBand& band = *mBands[i];
    if (!band.IsEnabled())
      continue;
    // The dynamic curve is shown only for a band that has a gain.
    const bool dynamic = band.IsDynamicEnabled() && band.GetGainDB() > eqBand::kNotApplicable;
    const bool heard = !band.IsMute();
    const std::vector<double>& shown = responseDB(i, dynamic);
    const bool traced = TraceColumns(g, axes, shown);
    // The sum of what is heard; muted bands and the dynamic response are left out.
    if (heard)
      addToSum(dynamic ? responseDB(i, false) : shown);
    if (!traced)
      continue;

    IColor color = mBandColors[i];
    if (band.IsMute())
      color.Contrast(kMutedLightening);
    // The selected band's curve is drawn at 0.6 opacity, the others at 0.3.
    color = color.WithOpacity(static_cast<int>(i) == mSelectedBand ? kSelectedCurveOpacity : kCurveOpacity);

    if (!dynamic)
    {
      g.PathStroke(color, 1.f, IStrokeOptions(), &mBlend);
      continue;
    }
    // The dynamic band fills the area it can move between its curve and 0 dB.
    switch (band.GetType())
    {
      case eqBand::kFilterLSReso:
      case eqBand::kFilterLowShelf:
        g.PathLineTo(mPlotRect.L, midHeight);
        break;
      case eqBand::kFilterHSReso:
      case eqBand::kFilterHighShelf:
        g.PathLineTo(mPlotRect.R, midHeight);
        break;
      case eqBand::kFilterBell:
        g.PathLineTo(mPlotRect.R, midHeight);
        g.PathLineTo(mPlotRect.L, midHeight);
        break;
      default:
        break;
    }
    g.PathClose();
    g.PathFill(color, IFillOptions(), &mBlend);
  }

  // Drawn last, so the sum lies over every band's curve.
  if (TraceColumns(g, axes, mSumDB))
    g.PathStroke(COLOR_LIGHT_GRAY, kSumThickness, IStrokeOptions(), &mBlend);
}

bool KSpectrumAnalyzerGUI::TraceColumns(IGraphics& g, const AnalyzerAxes& axes, const std::vector<double>& levels)
{
  // Points that are not finite are left out, so a broken response never reaches the path.
  mCurve.clear();
  const int firstColumn = static_cast<int>(mPlotRect.L);
  for (std::size_t x = 0; x < levels.size(); ++x)
  {
    const float y = axes.LevelToY(levels[x]);
    // A level of -inf sits on the bottom edge and is kept, while NaN and +inf levels give a
    // non-finite y and are dropped.
    if (std::isfinite(y))
      mCurve.push_back({static_cast<float>(firstColumn + static_cast<int>(x)), y});
  }
  ThinCurve(mCurve, kCurveTolerance, mThinnedCurve);
  for (std::size_t i = 0; i < mThinnedCurve.size(); ++i)
  {
    if (i == 0)
      g.PathMoveTo(mThinnedCurve[i].x, mThinnedCurve[i].y);
    else
      g.PathLineTo(mThinnedCurve[i].x, mThinnedCurve[i].y);
  }
  // False when no point was finite, so nothing was added to the path.
  return !mThinnedCurve.empty();
}

void KSpectrumAnalyzerGUI::DrawListenShading(IGraphics& g)
{
  for (std::size_t i = 0; i < mBands.size(); ++i)
  {
    const eqBand& band = *mBands[i];
    // A band that is off has no dot to shade around.
    if (!band.IsHearOnlyFilter() || !band.IsEnabled() || mDotRects[i].Empty())
      continue;
    const IRECT& dot = mDotRects[i];
    const double q = band.GetQ();
    // The shading starts 60/Q pixels beyond the dot's edge: Q 2 leaves 30 pixels unshaded, and a
    // band without Q leaves 60.
    const float spread = q > eqBand::kNotApplicable ? static_cast<float>(kListenSpread / q) : kListenSpread;
    const int sides = ListenShadedSides(band.GetType());
    // Each rectangle is clamped to the plot, so a dot near an edge gives an empty rectangle rather
    // than an inverted one.
    if (sides & kShadeLeft)
      g.FillRect(kListenShading, IRECT(mPlotRect.L, mPlotRect.T, std::max(mPlotRect.L, dot.L - spread), mPlotRect.B),
                 nullptr);
    if (sides & kShadeRight)
      g.FillRect(kListenShading, IRECT(std::min(mPlotRect.R, dot.R + spread), mPlotRect.T, mPlotRect.R, mPlotRect.B),
                 nullptr);
  }
}

void KSpectrumAnalyzerGUI::DrawControlPoint(IGraphics& g)
{
  const AnalyzerAxes axes = Axes();
  for (std::size_t i = 0; i < mBands.size(); ++i)
  {
    const eqBand& band = *mBands[i];
    // Emptied, so a dot that is no longer drawn can never be hit.
    mDotRects[i] = IRECT();
    if (!band.IsEnabled())
      continue;
    const double gain = band.GetGainDB();
    const float cx = static_cast<float>(axes.FrequencyToX(band.GetFreq()));
    // A band without gain sits at the 0 dB level.
    const float cy = axes.LevelToY(static_cast<float>(gain == eqBand::kNotApplicable ? 0.0 : gain));
    if (!std::isfinite(cx) || !std::isfinite(cy))
      continue;

    const int index = static_cast<int>(i);
    // The radius is 12 for the selected band, 9 for the hovered one and 6 otherwise.
    const float r = index == mSelectedBand ? kSelectedDotRadius : index == mHoverBand ? kHoveredDotRadius : kDotRadius;
    g.FillCircle(mBandColors[i], cx, cy, r, &mBlend);
    g.DrawCircle(COLOR_LIGHT_GRAY, cx, cy, r, &mBlend, 1.f);

    const eqBand::ESource source = band.GetSource();
    // A mid or side band gets a circled M or S below and right of its dot; the selected dot
    // carries none.
    if (index != mSelectedBand && source != eqBand::kSourceStereo)
    {
      const IRECT mark(cx + kSourceMarkOffset, cy + kSourceMarkOffset, cx + kSourceMarkOffset + kSourceMarkSize,
                       cy + kSourceMarkOffset + kSourceMarkSize);
      g.FillCircle(COLOR_LIGHT_GRAY, mark.MW(), mark.MH(), kSourceMarkSize / 2.f, &mBlend);
      const IText letter(kSourceMarkSize, COLOR_BLACK, "Text", EAlign::Center, EVAlign::Middle);
      g.DrawText(letter, source == eqBand::kSourceMid ? "M" : "S", mark, nullptr);
    }
    // Stored only after drawing, so a band skipped above keeps the empty rectangle.
    mDotRects[i] = IRECT(cx - r, cy - r, cx + r, cy + r);
  }

  // The editor is laid out from the selected dot's rectangle, so it is skipped when that dot was
  // not drawn.
  if (mSelectedBand >= 0 && !mDotRects[mSelectedBand].Empty())
    DrawBandEditor(g);
}

void KSpectrumAnalyzerGUI::DrawBandEditor(IGraphics& g)
{
  const eqBand& band = *mBands[mSelectedBand];
  const double gain = band.GetGainDB();
  // The saturation slider's own width sets how far past the gain caption it reaches.
  const BandEditorLayout layout =
    BandEditorLayout::Make(mPlotRect, mDotRects[mSelectedBand], gain, mSatAmountSlider->GetRECT().W());

  // Each control is rebound to g and moved on every frame before it draws.
  const auto place = [&](IControl& control, const BandEditorLayout::Point& at) {
    BindChild(control, g);
    control.SetPosition(at.x, at.y);
  };
  const auto& toggles = layout.toggles;

  place(*mFreqCaption, layout.freqCaption);
  mFreqCaption->Draw(g);

  place(*mGainCaption, layout.gainCaption);
  // A control for a value the band lacks is disabled as well as left undrawn.
  const bool hasGain = gain > eqBand::kNotApplicable;
  mGainCaption->SetDisabled(!hasGain);
  if (hasGain)
    mGainCaption->Draw(g);

  place(*mShapeCaption, layout.shapeCaption);
  mShapeCaption->Draw(g);

  place(*mQSlider, layout.qSlider);
  const bool hasQ = band.GetQ() > eqBand::kNotApplicable;
  mQSlider->SetDisabled(!hasQ);
  if (hasQ)
    mQSlider->Draw(g);

  place(*mSatToggle, toggles[BandEditorLayout::kToggleSaturation]);
  mSatToggle->Draw(g);

  if (band.IsSaturationEnabled())
  {
    place(*mSatAmountSlider, layout.satAmountSlider);
    mSatAmountSlider->Draw(g);
  }

  place(*mAnalogToggle, toggles[BandEditorLayout::kToggleAnalog]);
  mAnalogToggle->Draw(g);
  place(*mSoloToggle, toggles[BandEditorLayout::kToggleSolo]);
  mSoloToggle->Draw(g);
  place(*mMuteToggle, toggles[BandEditorLayout::kToggleMute]);
  mMuteToggle->Draw(g);

  // The dynamic toggle needs a gain, and tilt bands never show it.
  if (gain > eqBand::kNotApplicable && band.GetType() != eqBand::kFilterTilt)
  {
    place(*mDynToggle, toggles[BandEditorLayout::kToggleDynamic]);
    mDynToggle->Draw(g);
  }
}

void KSpectrumAnalyzerGUI::DrawTooltip(IGraphics& g)
{
  if (!g.TooltipsEnabled())
    return;
  BindChild(*mTooltipText, g);
  // Sized to the text it already holds: a new text gets its box on the following frame.
  mTooltipText->SetBoundsBasedOnStr();
  // The box sits 10 pixels right of and below the pointer.
  mTooltipText->SetPosition(static_cast<float>(mLastMouseX + kTooltipOffset),
                            static_cast<float>(mLastMouseY + kTooltipOffset));

  const char* text = nullptr;
  // Hovering a dot has its own text, and an editor control shows its own tooltip; any other target
  // draws nothing.
  if (mHoverTarget == kTargetDot)
    text = "Drag the dot to change frequency and gain for this band";
  else if (const IControl* control = GetBandEditorControl(mHoverTarget))
    text = control->GetTooltip();
  else
    return;
  mTooltipText->SetStr(text);
  mTooltipText->Draw(g);
}

/*
 * SetLevel and SetReverse only store their value and ask for a redraw. All timing lives in
 * DrawWidget, which advances the peak hold and the fall by one frame per call before drawing. The
 * bar's width is split into five zones: the low fill spans three of them, and the mid and high
 * fills one each.
 */
#include "controls/KDotSwitchMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{
constexpr double kSilence = -std::numeric_limits<double>::infinity();
constexpr double kFloorDb = -60.0;
constexpr double kFallDbPerSecond = 60.0;
// Far outside any window, so a silent peak's line is never seen, yet representable as an int.
constexpr double kFarAway = 1e6;

struct ZoneFills
{
  double low = 0.0;
  double mid = 0.0;
  double high = 0.0;
};

// Example fills: -9 dB gives low 1, mid 0.5, high 0, and -36 dB gives low 0.5. Anything below -60
// dB, including minus infinity, leaves all three empty.
ZoneFills FillsFor(double dB)
{
  if (dB >= -6.0)
    return {1.0, 1.0, (dB + 6.0) / 6.0};
  if (dB >= -12.0)
    return {1.0, (dB + 12.0) / 6.0, 0.0};
  if (dB >= kFloorDb)
    return {(dB - kFloorDb) / 48.0, 0.0, 0.0};
  return {};
}
} // namespace

KDotSwitchMeter::KDotSwitchMeter(const IRECT& bounds, IActionFunction action, const char* label, const IVStyle& style,
                                 const char* offText, const char* onText)
: IVToggleControl(bounds, std::move(action), label, style, offText, onText, false)
, mLevel(kSilence)
, mShownLevel(kSilence)
, mPeak(kSilence)
{
}

void KDotSwitchMeter::SetLevel(double levelDb)
{
  mLevel = levelDb;
  mPeak = std::max(mPeak, levelDb);
  SetDirty(false);
}

void KDotSwitchMeter::SetReverse(bool reverse)
{
  mReverse = reverse;
  SetDirty(false);
}

void KDotSwitchMeter::DrawWidget(IGraphics& g)
{
  const int fps = g.FPS();
  // The count starts at 0, so the first frame starts a hold. Once the count reaches 0, the peak
  // falls back to silence and a new hold of 2 seconds' worth of frames begins.
  if (mPeakHoldFrames <= 0.0)
  {
    mPeakHoldFrames = 2.0 * fps;
    mPeak = kSilence;
  }
  mPeakHoldFrames -= 1.0;

  // The shown level rises at once but falls 60/fps dB per frame, which is 1 dB per frame at 60
  // fps.
  if (mShownLevel > mLevel)
    mShownLevel -= kFallDbPerSecond / fps;
  else
    mShownLevel = mLevel;

  const IColor& low = GetColor(EVColor::kX1);
  const IColor& mid = GetColor(EVColor::kX2);
  const IColor& high = GetColor(EVColor::kX3);
  IColor peakColor = COLOR_BLACK;
  // A silent peak at minus infinity counts as below -12 and gets the low colour.
  if (mPeak < -12.0)
    peakColor = low;
  else if (mPeak < -6.0)
    peakColor = mid;
  else if (mPeak >= -6.0)
    peakColor = high;

  const IRECT& w = mWidgetBounds;
  const double zone = (w.R - w.L) / 5.0;
  const ZoneFills fills = FillsFor(mShownLevel);
  const double a = w.L + fills.low * 3.0 * zone;
  const double c = a + fills.mid * zone;
  const IRECT lowSegment(w.L, w.T, static_cast<float>(a), w.B);
  const IRECT midSegment(static_cast<float>(a), w.T, static_cast<float>(c), w.B);
  const IRECT highSegment(static_cast<float>(c), w.T, static_cast<float>(c + fills.high * zone), w.B);

  // The peak position runs from 0 at -60 dB to 1 at 0 dB, so -30 dB sits halfway. Reverse measures
  // the same distance from the right edge.
  const double p = (mPeak + 60.0) / 60.0;
  const double rawX = mReverse ? w.R - p * (w.R - w.L) : w.L + p * (w.R - w.L);
  // A silent peak sits at minus infinity: clamp before converting, the line stays out of sight.
  const float peakX = static_cast<float>(static_cast<int>(std::isnan(rawX) ? -kFarAway : std::clamp(rawX, -kFarAway, kFarAway)));

  // The hold and fall above still advance while disabled, so the meter is current when it is
  // enabled again.
  if (IsDisabled())
  {
    g.DrawRect(COLOR_GRAY.WithOpacity(0.5f), w, &mBlend, 2.f);
    return;
  }
  // When on, the zones take their colours; when off, the same geometry is drawn in dark grey.
  if (GetValue() > 0.5)
  {
    g.FillRect(high, highSegment);
    g.FillRect(mid, midSegment);
    g.FillRect(low, lowSegment);
    g.DrawLine(peakColor, peakX, w.T, peakX, w.B, &mBlend, 2.f);
    g.DrawRect(low.WithOpacity(0.5f), w, &mBlend, 2.f);
  }
  else
  {
    g.FillRect(COLOR_DARK_GRAY, highSegment);
    g.FillRect(COLOR_DARK_GRAY, midSegment);
    g.FillRect(COLOR_DARK_GRAY, lowSegment);
    g.DrawLine(COLOR_DARK_GRAY, peakX, w.T, peakX, w.B, &mBlend, 2.f);
    g.DrawRect(COLOR_GRAY, w, &mBlend, 2.f);
  }
}

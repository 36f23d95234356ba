/*
 * Draws a vertical dB meter whose state moves in two steps. SetValue clamps the pushed level into
 * mValue and records a new peak, and each Draw advances the shown value and the peak hold one
 * frame at the graphics frame rate. Fraction measures a level's distance from 0 dB over the
 * whole-dB range, so 0 dB lies at the top edge. Draw paints the zone bands, an optional gradient,
 * a cover over the unlit part, the peak line and the scale, in that order. mReverse flips which
 * direction counts as rising for the peak, the release and the cover.
 */
#include "controls/KVMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/MeterBallistics.h"
#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{
constexpr double kPeakHoldSeconds = 2.0;
constexpr int kCoverAlpha = 229;
constexpr int kGradientAlpha = 178;
// Blend weight applied while disabled.
constexpr float kDisabledWeight = 0.4f;
} // namespace

KVMeter::KVMeter(const IRECT& bounds, const IVStyle& style, float min, float max, bool showScale, bool gradient)
: IControl(bounds)
, IVectorBase(style)
, mMinVal(min)
, mMaxVal(max)
, mValue(min)
, mShowScale(showScale)
, mGradient(gradient)
{
  AttachIControl(this, "");
}

void KVMeter::SetValue(double dB)
{
  // A level that is not a number reads as silence: no signal, or no reduction.
  if (!std::isfinite(dB))
    dB = mReverse ? mMaxVal : mMinVal;
  // Clamped into [mMinVal, mMaxVal], then capped at 0 dB. Example: min −60, max 6, input 3 gives
  // 0.
  mValue = std::min(0.0, std::max(mMinVal, std::min(mMaxVal, dB)));
  // The peak keeps the highest level, or on a reversed meter the lowest, which is the deepest
  // reduction.
  const bool newPeak = mReverse ? mValue < mPeak : mValue > mPeak;
  if (newPeak)
  {
    mPeak = mValue;
    mPeakChanged = true;
  }
  // A hidden or disabled meter stores the value but does not ask for a repaint.
  if (!IsHidden() && !IsDisabled())
    SetDirty(false);
}

void KVMeter::SetMinVal(double minVal)
{
  mMinVal = minVal;
  // Also resets the pushed value to the new floor.
  mValue = minVal;
}

// Example: −60..0 gives 60; −0.5..0 truncates to 0 and becomes 1.
double KVMeter::Range() const { return std::max(1.0, std::trunc(mMaxVal - mMinVal)); }

// With a 60 dB range, −12 dB gives 0.2. The abs means +6 would map like −6, which SetValue's 0 dB
// cap keeps out.
double KVMeter::Fraction(double dB) const { return std::abs(dB) / Range(); }

void KVMeter::BeginDrawing() { mMeterBlend.mWeight = IsDisabled() ? kDisabledWeight : 1.f; }

double KVMeter::StepBallistics(double frameRate)
{
  // Falling is a drop in level, or on a reversed meter a rise back towards the maximum.
  const bool falling = mReverse ? mValue > mShownValue : mShownValue > mValue;
  mShownValue = StepMeterBallistics(mShownValue, mValue, falling, frameRate);
  // A disabled meter returns 1, the far end of the range.
  return IsDisabled() ? 1.0 : Fraction(mShownValue);
}

double KVMeter::StepPeakHold(double frameRate)
{
  if (mPeakChanged)
  {
    // A new peak restarts the hold: two seconds of frames, 120 at 60 fps.
    mPeakHoldFrames = static_cast<int>(kPeakHoldSeconds * frameRate);
    mPeakChanged = false;
  }
  else if (mPeakHoldFrames > 0)
  {
    --mPeakHoldFrames;
  }
  else
  {
    // When the hold runs out the peak returns to the silent end, so the next SetValue records a
    // fresh peak.
    mPeak = mReverse ? mMaxVal : mMinVal;
  }
  return IsDisabled() ? 1.0 : Fraction(mPeak);
}

IColor KVMeter::PeakColor() const
{
  // Below −12 dB uses the foreground colour, −12 up to −6 uses X1, and −6 and above uses X2.
  if (mPeak < mMidZoneDb)
    return GetColor(EVColor::kFG);
  return GetColor(mPeak < mTopZoneDb ? EVColor::kX1 : EVColor::kX2);
}

IColor KVMeter::CoverColor() const
{
  IColor cover = GetColor(EVColor::kBG);
  cover.A = kCoverAlpha;
  return cover;
}

void KVMeter::Draw(IGraphics& g)
{
  BeginDrawing();
  DrawBackground(g, mRECT);

  const IRECT& r = mRECT;
  const float h = r.H();
  // With a 60 dB range these are 0.2 and 0.1 of the height from the top.
  const float f12 = static_cast<float>(Fraction(mMidZoneDb));
  const float f6 = static_cast<float>(Fraction(mTopZoneDb));
  g.FillRect(GetColor(EVColor::kFG), IRECT(r.L, r.B - (1.f - f12) * h, r.R, r.B), &mMeterBlend);
  // X1 covers the top f12 of the height, then X2 paints over its top f6.
  g.FillRect(GetColor(EVColor::kX1), IRECT(r.L, r.T, r.R, r.T + f12 * h), &mMeterBlend);
  g.FillRect(GetColor(EVColor::kX2), IRECT(r.L, r.T, r.R, r.T + f6 * h), &mMeterBlend);

  if (mGradient)
  {
    g.PathRect(r);
    // Transparent at the top, darkening to alpha 178 black at the bottom.
    g.PathFill(IPattern::CreateLinearGradient(r.MW(), r.T, r.MW(), r.B,
                                              {IColorStop(IColor(0, 0, 0, 0), 0.f),
                                               IColorStop(IColor(kGradientAlpha, 0, 0, 0), 1.f)}),
               IFillOptions(), nullptr);
  }

  const float t = static_cast<float>(StepBallistics(g.FPS()));
  // Normal meters cover from 0 dB down to the shown level. Reversed meters cover from the shown
  // level to the bottom, so reduction hangs from the top.
  const IRECT cover = mReverse ? IRECT(r.L, r.B - (1.f - t) * h, r.R, r.B) : IRECT(r.L, r.T, r.R, r.T + t * h);
  g.FillRect(CoverColor(), cover, nullptr);

  const double peakFraction = StepPeakHold(g.FPS());
  // Truncated to a whole pixel row.
  const float peakY = std::trunc(r.T + static_cast<float>(peakFraction) * h);
  g.DrawLine(PeakColor(), r.L, peakY, r.R, peakY, &mMeterBlend, 2.f);

  if (mShowScale)
    DrawScale(g);
}

void KVMeter::DrawScale(IGraphics& g)
{
  const IRECT& r = mRECT;
  const float h = r.H();
  const IText& labelText = mStyle.labelText;
  const IColor frame = GetColor(EVColor::kFR);
  char label[16];

  auto drawMark = [&](float y, double value) {
    g.DrawLine(frame, r.L, y, r.R, y, &mMeterBlend, 1.f);
    std::snprintf(label, sizeof(label), "%d", static_cast<int>(value));
    g.DrawText(labelText, label, IRECT(r.L, y, r.R, y + labelText.mSize), &mMeterBlend);
  };

  if (!mScaleMarks.empty())
  {
    for (double mark : mScaleMarks)
      drawMark(std::trunc(r.T + static_cast<float>(Fraction(mark)) * h), mark);
    return;
  }

  // Automatic labels, spaced so that they do not overlap. All in double: a zero height or text
  // size gives an infinite step, which ends the walk after one label.
  const double range = Range();
  const double n = h / labelText.mSize + 4.0;
  // Example: h 200 and text 10 give n = 24; a 60 dB range gives 60·24 = 1440 > 200, so the step is
  // ceil(7.2) = 8 dB.
  const double step = range * n > h ? std::ceil(range * n / h) : 1.0;
  const double first = std::trunc(mMinVal);
  // Automatic labels rise from the bottom edge, starting at the truncated minimum: with −60..0,
  // −60 sits at the bottom and −52 sits 8/60 of the height above it.
  for (double v = first; v <= mMaxVal; v += step)
    drawMark(std::trunc(r.B - static_cast<float>((v - first) / range) * h), v);
}

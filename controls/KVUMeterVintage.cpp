/*
 * Draws a needle meter. DrawScale prints ticks and labels on a centred scale 85% as wide as the
 * control. Draw smooths the level each frame, maps it through the base class's exponential scale
 * and draws the needle from a pivot below the control to a point on a circle round it.
 * setSignalVal only stores the target.
 */
#include "controls/KVUMeterVintage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dsp/Decibels.h"
#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{
constexpr double kNeedleSeconds = 0.2;
constexpr double kMaxNeedle = 2.0;
constexpr float kScaleWidthFraction = 0.85f;
} // namespace

KVUMeterVintage::KVUMeterVintage(const IRECT& bounds, const IVStyle& style)
: KVUMeter(bounds, style)
{
}

void KVUMeterVintage::setSignalVal(double value)
{
  mNeedleInput = value;
  SetDirty(false);
}

void KVUMeterVintage::Draw(IGraphics& g)
{
  // At 60 fps, a is exp(-1/12), about 0.92, so each frame the needle closes about 8% of the gap;
  // the clamp keeps it between 0 and 2 linear.
  const double a = std::exp(-1.0 / (g.FPS() * kNeedleSeconds));
  mNeedle = std::clamp((1.0 - a) * mNeedleInput + a * mNeedle, 0.0, kMaxNeedle);
  // A non-finite input must not park the needle on NaN for good.
  if (!std::isfinite(mNeedle))
    mNeedle = 0.0;

  DrawScale(g);

  const float width = mRECT.W();
  const float dB = static_cast<float>(linearToDb(mNeedle));
  const double tipX = mRECT.L + std::min<double>(width, ScalePosition(width / 1.5, dB));
  // The pivot is centred, 0.3 heights below the bottom, with a radius of 1.2 heights. With height
  // 100 and width 200, a silent needle has tipX at the left edge, 100 px off centre. It rises
  // sqrt(14400 - 10000), about 66 px, and ends 36 px above the bottom.
  const double pivotX = (mRECT.L + mRECT.R) * 0.5;
  const double pivotY = mRECT.B + 0.3 * mRECT.H();
  const double radius = 1.2 * mRECT.H();
  // On a meter wider than 2.4 times its height the tip can lie beyond the needle's reach:
  // it then lies level with the pivot instead of taking the root of a negative number.
  const double rise = std::sqrt(std::max(0.0, radius * radius - (tipX - pivotX) * (tipX - pivotX)));
  g.DrawLine(COLOR_BLACK, static_cast<float>(pivotX), static_cast<float>(pivotY), static_cast<float>(tipX),
             static_cast<float>(pivotY - rise), &mBlend, 2.f);
}

void KVUMeterVintage::DrawScale(IGraphics& g)
{
  if (IsHidden())
    return;

  const float textSize = mStyle.labelText.mSize;
  const float y0 = mRECT.T + 0.15f * mRECT.H();
  const float scaleWidth = mRECT.W() * kScaleWidthFraction;
  const float left = mRECT.L + mRECT.W() * 0.5f - scaleWidth * 0.5f;
  const double zeroMark = scaleWidth / 1.5;
  const float baseY = y0 + textSize + 8;

  int lowEnd = 0, zero = 0, highEnd = 0;
  char label[12];
  for (const int mark : mScaleMarks)
  {
    const double p = ScalePosition(zeroMark, mark);
    const float x = static_cast<float>(left + p);
    const IColor& color = mark > 0 ? COLOR_RED : COLOR_BLACK;
    g.DrawLine(color, x, y0 + textSize + 4, x, baseY, &mBlend, 2.f);
    std::snprintf(label, sizeof label, "%d", mark);
    g.DrawText(mStyle.labelText, label, IRECT(x - 7, y0 + 2, x + 7, y0 + textSize));
    // The truncated positions of the first, 0 and last marks end the baseline: black from -20 to
    // 0, red from 0 to +3.
    if (mark == mScaleMarks[0])
      lowEnd = static_cast<int>(p);
    if (mark == 0)
      zero = static_cast<int>(p);
    if (mark == mScaleMarks[kNumScaleMarks - 1])
      highEnd = static_cast<int>(p);
  }
  g.DrawLine(COLOR_BLACK, left + lowEnd, baseY, left + zero, baseY, &mBlend, 2.f);
  g.DrawLine(COLOR_RED, left + zero, baseY, left + highEnd, baseY, &mBlend, 2.f);
}

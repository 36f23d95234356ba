/*
 * Draws two bars whose length grows exponentially with the level in dB, 0 dB at two thirds of the
 * width. setSignalVal stores each lane's linear level; Draw fills lane, bar and held peak mark,
 * then DrawScale adds ticks and labels in the band between the lanes. Peak hold and overload flash
 * count drawn frames.
 */
#include "controls/KVUMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dsp/Decibels.h"
#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

namespace
{
// exp(dB * kScaleSlope) spreads the VU scale: -20 dB sits near the left edge, 0 dB at two thirds.
constexpr double kScaleSlope = 0.1124356105488625;
constexpr int kLaneGap = 8;
constexpr int kPeakMarkWidth = 3;
const IColor kTickColor(255, 120, 120, 120);
const IColor kOverloadColor(150, 255, 0, 0);

// A level that is not a number reads as silence rather than as a bar of undefined length.
float LevelDb(double linear)
{
  const float dB = static_cast<float>(linearToDb(linear));
  return std::isnan(dB) ? -HUGE_VALF : dB;
}
} // namespace

// Half the height less the gap: with a height of 60 this is 22 pixels, the upper lane's height and
// the span of its ticks.
KVUMeter::KVUMeter(const IRECT& bounds, const IVStyle& style)
: IControl(bounds)
, mLaneHeight(static_cast<int>(std::lround(bounds.H() * 0.5 - kLaneGap)))
, mStyle(style)
{
}

void KVUMeter::setSignalVal(double value, int channel)
{
  // Any channel but 0 lands in the lower lane, so no channel indexes past the array.
  mSignal[channel == 0 ? 0 : 1] = value;
  SetDirty(false);
}

void KVUMeter::SetBarColors(const IColor& barColor, const IColor& overColor)
{
  mBarColor = barColor;
  mOverColor = overColor;
  SetDirty(false);
}

double KVUMeter::ScalePosition(double zeroMark, double dB)
{
  // With zeroMark 200, -20 dB gives about 21 px, 0 dB gives 200, +3 dB about 280, and minus
  // infinity gives 0.
  return zeroMark * std::exp(dB * kScaleSlope);
}

IRECT KVUMeter::Lane(int lane) const
{
  const float middle = mRECT.T + mRECT.H() * 0.5f;
  return lane == 0 ? IRECT(mRECT.L, mRECT.T, mRECT.R, middle - kLaneGap)
                   : IRECT(mRECT.L, middle + kLaneGap, mRECT.R, mRECT.B);
}

void KVUMeter::Draw(IGraphics& g)
{
  const int fps = g.FPS();
  // Starting at 0, the first frame clears; after that the peaks clear every 2*fps frames, each 120
  // frames at 60 fps.
  if (mPeakHoldFrames-- <= 1)
  {
    mPeakHoldFrames = 2 * fps;
    mPeakLen[0] = mPeakLen[1] = 0.0;
  }

  const float width = mRECT.W();
  const float zeroMark = width / 1.5f;
  for (int lane = 0; lane < 2; ++lane)
  {
    const IRECT laneRect = Lane(lane);
    g.FillRect(mStyle.GetColor(EVColor::kBG), laneRect);

    const float dB = LevelDb(mSignal[lane]);
    const double len = std::round(std::min<double>(width, ScalePosition(zeroMark, dB)));

    IRECT bar = laneRect;
    bar.R = static_cast<float>(mRECT.L + len);
    // At or above 0 dB the whole bar is painted in the over colour, then in the bar colour again
    // up to the 0 mark.
    if (dB < 0.f)
      g.FillRect(mBarColor, bar);
    else
    {
      g.FillRect(mOverColor, bar);
      g.FillRect(mBarColor, IRECT(mRECT.L, laneRect.T, mRECT.L + std::round(zeroMark), laneRect.B));
    }

    mPeakLen[lane] = std::max(mPeakLen[lane], len);
    // A peak clamped to the right edge shows no mark.
    if (mPeakLen[lane] < width)
    {
      const float x = static_cast<float>(mRECT.L + mPeakLen[lane]);
      g.FillRect(dB > 0.f ? mOverColor : mBarColor, IRECT(x, laneRect.T, x + kPeakMarkWidth, laneRect.B));
    }
  }

  DrawScale(g);

  // A trigger restarts the count, and the red cover runs fps frames (60 at 60 fps), drawn over the
  // bars and the scale.
  if (mOverload)
    mOverloadFrames = fps;
  if (mOverload || mOverloadFrames >= 1)
  {
    g.FillRect(kOverloadColor, mRECT);
    mOverload = false;
    --mOverloadFrames;
  }
}

void KVUMeter::DrawScale(IGraphics& g)
{
  if (IsHidden())
    return;

  const double zeroMark = std::round(mRECT.W() / 1.5);
  const float middle = mRECT.T + mRECT.H() * 0.5f;
  char label[12];
  for (const int mark : mScaleMarks)
  {
    const float x = static_cast<float>(mRECT.L + std::round(ScalePosition(zeroMark, mark)));
    g.FillRect(kTickColor, IRECT(x, mRECT.T, x + 1, mRECT.T + mLaneHeight));
    g.FillRect(kTickColor, IRECT(x, middle + kLaneGap, x + 1, mRECT.B));
    std::snprintf(label, sizeof label, "%d", mark);
    g.DrawText(mStyle.labelText, label, IRECT(x - 7, middle - kLaneGap, x + 7, middle + kLaneGap));
  }
}

/*
 * Plots one row of dB levels as a curve inside a plot area inset from the control's bounds.
 * SetBlockData normalises each level to 0..1 of the minimum-to-maximum range and stores it in
 * mYPoints. Draw calls DrawScale, which first refills mXPoints through PlacePoints and then draws
 * the grids, so x positions follow the current rate and point count on every frame. SetBlockSize
 * sizes both rows and must run before data arrives, because SetBlockData reads as many values as
 * there are points.
 */
#include "controls/KVGraphDisplay.h"

#include "controls/GraphScale.h"
#include "dsp/Decibels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace iplug::igraphics;

namespace
{
// Natural log of 10. Subtracting it puts 10 Hz at the left edge of the log axis, so f maps to (ln
// f − ln 10)/(ln mMaxX − ln 10): 10 Hz gives 0 and mMaxX gives 1.
constexpr double kLn10 = 2.302585092994046;
} // namespace

KVGraphDisplay::KVGraphDisplay(const IRECT& bounds, int blockSize, int /*sampleRate: set by SetSampleRate*/,
                               float minX, float maxX, float minY, float maxY, bool showXScale, bool showYScale,
                               bool logScaleX, const IVStyle& style, bool fillCurve)
  : GraphScale(bounds, style, minX, maxX, minY, maxY, showXScale, showYScale, logScaleX)
  , mFillCurve(fillCurve)
{
  const float s = style.labelText.mSize;
  // Inset by two label text sizes on the left, right and bottom, where DrawLevelGrid writes its
  // labels at both sides. The top stays flush.
  mPlotRect = IRECT(bounds.L + 2.f * s, bounds.T, bounds.R - 2.f * s, bounds.B - 2.f * s);
  SetBlockSize(blockSize);
}

KVGraphDisplay::~KVGraphDisplay() = default;

void KVGraphDisplay::SetBlockSize(int n)
{
  // A size below 1 leaves no points.
  const auto points = static_cast<std::size_t>(std::max(n, 0));
  // Both rows always share one size, so code indexing mXPoints by NumPoints, the size of mYPoints,
  // stays in bounds.
  mYPoints.assign(points, 0.f);
  mXPoints.assign(points, 0.f);
  // Keeps the requested value even when it is negative; the rows use the clamped count.
  mBlockSize = n;
}

void KVGraphDisplay::SetBlockData(const double* data, bool isDB)
{
  if (data == nullptr)
    return;
  const float range = mMaxY - mMinY;
  for (std::size_t i = 0; i < mYPoints.size(); ++i)
  {
    float v = static_cast<float>(data[i]);
    if (!isDB)
      v = static_cast<float>(linearToDb(v));
    // Levels below the floor, and minus infinity, become mMinY; nothing clamps the top, so a level
    // above mMaxY maps past 1. Example: mMinY −60, mMaxY 0, v −30 gives 0.5.
    if (v < mMinY || v == -std::numeric_limits<float>::infinity())
      v = mMinY;
    // A zero level range puts every point on the bottom edge.
    mYPoints[i] = range != 0.f ? (v - mMinY) / range : 0.f;
  }
  // Marks the control for repaint without triggering its action; the points appear on the next
  // frame.
  SetDirty(false);
}

void KVGraphDisplay::Draw(IGraphics& g)
{
  // Order matters: background, grid and labels, curve, then frame, each painting over the one
  // before.
  DrawBackground(g, mRECT);
  DrawScale(g);
  g.DrawData(GetColor(EVColor::kFG), mPlotRect, mYPoints.data(), NumPoints(), mXPoints.data(), &mBlend, 2.f,
             mFillCurve);
  g.PathClear();
  DrawControlFrame(g, mRECT, mStyle);
}

void KVGraphDisplay::DrawScale(IGraphics& g)
{
  // Placing points here rather than in SetBlockData lets a new sample rate take effect on the next
  // draw without new data.
  PlacePoints();
  if (mShowYScale)
    DrawLevelGrid(g);
  if (mShowXScale)
    DrawFrequencyGrid(g);
}

void KVGraphDisplay::PlacePoints()
{
  const int points = NumPoints();
  if (points == 0)
    return;
  if (mLogScaleX)
  {
    // Point 0 (0 Hz), and every point while no rate is set, lies at minus infinity.
    const int binWidth = mSampleRate / (2 * points);
    const double logSpan = static_cast<double>(std::log(mMaxX)) - kLn10;
    for (int i = 0; i < points; ++i)
    {
      // Example with 23 Hz bins and mMaxX 20000: point 100 sits at 2300 Hz, giving (ln 2300 − ln
      // 10)/(ln 20000 − ln 10) ≈ 0.716.
      const double frequency = static_cast<double>(static_cast<long long>(i) * binWidth);
      mXPoints[static_cast<std::size_t>(i)] = static_cast<float>((std::log(frequency) - kLn10) / logSpan);
    }
    return;
  }
  // A single point stands at the left edge.
  const float last = static_cast<float>(std::max(points - 1, 1));
  for (int i = 0; i < points; ++i)
    mXPoints[static_cast<std::size_t>(i)] = static_cast<float>(i) / last;
}

void KVGraphDisplay::DrawLevelGrid(IGraphics& g)
{
  const IText& labelText = mStyle.labelText;
  const float s = labelText.mSize;
  const float height = mPlotRect.H();
  // Whole dB in the level range; a range that cannot be truncated to int gives 0.
  const int n = TruncToInt(static_cast<double>(mMaxY) - mMinY).value_or(0);
  const float labelSpacing = s + 4.f;
  int lines = 0;
  if (n != 0)
    lines = height / static_cast<float>(n) >= labelSpacing ? n : TruncToInt(height / labelSpacing).value_or(0);
  if (lines >= 0)
  {
    // A range under 1 dB, or a plot too low for two labels, leaves the top line, labelled 0.
    const double dbPerLine = lines > 0 ? static_cast<double>(n) / lines : 0.0;
    for (int k = 0; k <= lines; ++k)
    {
      const double share = lines > 0 ? static_cast<double>(k) / lines : 0.0;
      // Line k lies k/lines of the plot height below its top; a position that cannot be truncated
      // to int is skipped.
      const auto y = TruncToInt(mPlotRect.T + share * height);
      if (!y)
        continue;
      const auto fy = static_cast<float>(*y);
      g.DrawLine(GetColor(EVColor::kFR), mRECT.L, fy, mRECT.R, fy, nullptr, 1.f);
      if (const auto value = TruncToInt(k * dbPerLine))
      {
        char label[16];
        std::snprintf(label, sizeof label, "%d", *value);
        // The same label is written in both side margins left by the plot inset.
        g.DrawText(labelText, label, IRECT(mRECT.L, fy, mRECT.L + 2.f * s, fy + s));
        g.DrawText(labelText, label, IRECT(mRECT.R - 2.f * s, fy, mRECT.R, fy + s));
      }
    }
  }
  // Highlights are drawn even when no grid lines were.
  DrawLevelHighlights(g, mRECT, mPlotRect, n, mHighlightY, GetColor(EVColor::kHL), nullptr);
}

void KVGraphDisplay::DrawFrequencyGrid(IGraphics& g)
{
  if (!mLogScaleX)
  {
    DrawLinearFrequencyGrid(g, mRECT, mPlotRect, mMinX, mMaxX, mHighlightX, GetColor(EVColor::kFR),
                            GetColor(EVColor::kHL), nullptr);
    return;
  }
  // Also false for NaN, so a maximum that is not a number draws no frequency grid.
  if (!(mMaxX >= 0.f))
    return;
  const double logSpan = static_cast<double>(std::log(mMaxX)) - kLn10;
  const double width = mPlotRect.W();
  ForEachDecadeLine(mMaxX, [&](double f, int m) {
    // Uses the same log mapping as PlacePoints, scaled to the plot width and rounded to a whole
    // pixel.
    if (const auto x = TruncToInt(std::round(mPlotRect.L + width * (std::log(f) - kLn10) / logSpan)))
      DrawDecadeLine(g, *x, f, m, mRECT, mStyle.labelText, GetColor(EVColor::kFR), nullptr);
  });
}

/*
 * Turns spectrum frames into a drawn level curve. SetBlockData fills mRealtimeValues with one dB
 * level per column and raises mPeakValues. On a linear axis it resamples the frame; on a log axis
 * it maps bins to columns, reduces them to 31 band levels and fits a spline through those bands.
 * Draw recomputes the smoothing coefficients when the frame rate changes, and DrawRealtimeCurve
 * eases mDisplayValues (fractions of plot height) toward the data. Log-axis data can only produce
 * a curve after SetSampleRate has built the band responses and set the bin width.
 */
#include "controls/KVGraphControl.h"

#include "controls/FastLog.h"
#include "controls/GraphScale.h"
#include "dsp/Decibels.h"
#include "dsp/filters/FilterDesign.h"
#include "dsp/filters/RBJ.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace iplug::igraphics;

// The tables are shared by every instance and are refilled by each constructor.
std::array<double, KVGraphControl::kFreqToXLookupSize> KVGraphControl::mFreqToXLookup{};
std::array<double, KVGraphControl::kXToFreqLookupSize> KVGraphControl::mXToFreqLookup{};

namespace
{
constexpr float kMinusInf = -std::numeric_limits<float>::infinity();

// 635, 6350 and 12000 stand where the nominal series has 630, 6300 and 12500.
constexpr std::array<double, KVGraphControl::kNumBands> kBandCentres{
  20, 25, 31.5, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 635,
  800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6350, 8000, 10000, 12000, 16000, 20000};

// The band responses come from designs at this rate whatever the plot's rate is.
constexpr double kBandDesignRate = 96000.0;
// One third: the band width given to each band-pass design.
constexpr double kBandWidth = 0.3333333333333333;

// The spline starts at this level at column 0, below any band.
constexpr double kFirstKnotLevel = -120.0;
// Rise time of the drawn curve, s.
constexpr double kAttackTime = 0.015;
} // namespace

KVGraphControl::KVGraphControl(const IRECT& bounds, int blockSize, int /*sampleRate: set by SetSampleRate*/,
                               float minX, float maxX, float minY, float maxY, bool showXScale, bool showYScale,
                               bool logScaleX, const IVStyle& style)
  : GraphScale(bounds, style, minX, maxX, minY, maxY, showXScale, showYScale, logScaleX)
  , mBlockSize(blockSize)
{
  // The plot is inset by two label heights on the left and bottom for the scale labels: a size of
  // 10 leaves 20 px.
  const float s = style.labelText.mSize;
  mPlotRect = IRECT(bounds.L + 2.f * s, bounds.T, bounds.R, bounds.B - 2.f * s);
  // One column per started pixel, so a width of 300.4 gives 301 columns.
  const auto columns = static_cast<std::size_t>(std::max(0.f, std::ceil(mPlotRect.W())));
  // The drawn curve starts at the bottom; the other buffers start at minus infinity, meaning no
  // level yet.
  mDisplayValues.assign(columns, 0.f);
  mRealtimeValues.assign(columns, kMinusInf);
  mPeakValues.assign(columns, kMinusInf);
  mScratch.assign(columns, kMinusInf);
  RebuildLookupTables();
}

KVGraphControl::~KVGraphControl() = default;

void KVGraphControl::SetSampleRate(int hz)
{
  mSampleRate = hz;
  // The band responses depend only on the column frequencies and the fixed design rate; the stored
  // rate is used for bin widths.
  InitSmoothOneThirdOctave();
}

void KVGraphControl::SetIntegration(int ms)
{
  mIntegration = ms;
  // Zeroing the cached frame rate forces the next Draw to recompute both coefficients for the new
  // release time.
  mCoeffsFPS = 0.0;
}

void KVGraphControl::ResetPeakValues()
{
  std::fill(mPeakValues.begin(), mPeakValues.end(), kMinusInf);
}

float KVGraphControl::LogMinX() const
{
  return FastLog10(mMinX);
}

float KVGraphControl::LogMaxX() const
{
  return FastLog10(mMaxX);
}

float KVGraphControl::ColumnFrequency(double i) const
{
  const float lmin = LogMinX();
  const float span = LogMaxX() - lmin;
  // The frequency is interpolated on a log scale: on 20 to 20000 Hz across 300 px, column 150
  // gives 10^(1.301 + 1.5), about 632 Hz.
  return FastPow10(static_cast<float>(lmin + span * i / mPlotRect.W()));
}

float KVGraphControl::LevelFraction(float v) const
{
  const float range = mMaxY - mMinY;
  return range != 0.f ? (v - mMinY) / range : 0.f;
}

void KVGraphControl::RebuildLookupTables() const
{
  const float lmin = LogMinX();
  const float span = LogMaxX() - lmin;
  const double width = static_cast<double>(mPlotRect.R) - mPlotRect.L;
  for (std::size_t f = 0; f < mFreqToXLookup.size(); ++f)
  {
    const float ratio = (FastLog10(static_cast<float>(f)) - lmin) / span;
    // Entry f holds the absolute x of f Hz.
    mFreqToXLookup[f] = mPlotRect.L + width * ratio;
  }
  for (std::size_t j = 0; j < mXToFreqLookup.size(); ++j)
    mXToFreqLookup[j] = ColumnFrequency(static_cast<double>(j) - mPlotRect.L);
}

void KVGraphControl::InitSmoothOneThirdOctave()
{
  mBandCentres = kBandCentres;
  mBandResponses.clear();
  for (double centre : mBandCentres)
  {
    std::vector<double> row(static_cast<std::size_t>(NumColumns()), 0.0);
    Dsp::FilterDesign<Dsp::RBJ::Design::BandPass2, 1, Dsp::DirectFormII> design;
    Dsp::Params params;
    params[0] = kBandDesignRate;
    params[1] = static_cast<float>(centre);
    params[2] = kBandWidth;
    design.setParams(params);
    for (std::size_t j = 0; j < row.size(); ++j)
    {
      // Each column's frequency is cut to whole Hz and divided by the design rate: 632.4 Hz
      // becomes 632 / 96000.
      const double wholeHz = std::trunc(static_cast<double>(ColumnFrequency(static_cast<double>(j))));
      const std::complex<double> response = design.response(wholeHz / kBandDesignRate);
      // The magnitude of the complex response is stored in dB, so it can later be added to levels.
      row[j] = linearToDb(std::hypot(response.real(), response.imag()));
    }
    mBandResponses.push_back(std::move(row));
  }
}

void KVGraphControl::SetBlockData(double* data, bool isDB)
{
  if (data == nullptr || mBlockSize <= 0 || mRealtimeValues.empty())
    return;
  const auto frameSize = static_cast<std::size_t>(mBlockSize);
  // The conversion writes into the caller's array, which then holds dB values.
  if (!isDB)
    for (std::size_t k = 0; k < frameSize; ++k)
      data[k] = linearToDb(data[k]);

  if (!mLogScaleX)
  {
    mWorkingFrame.resize(frameSize);
    // A level that is not a number reads as silence, so no column is left on NaN.
    std::transform(data, data + frameSize, mWorkingFrame.begin(), [](double v) {
      const auto level = static_cast<float>(v);
      return std::isfinite(level) ? level : kMinusInf;
    });
    // The frame is resampled to the truncated plot width.
    LinearInterpolate(mWorkingFrame.data(), mBlockSize, mRealtimeValues.data(), static_cast<int>(mPlotRect.W()));
    // On the linear path the control is marked here; on the log path it is marked only when
    // FitSplineToBands builds a curve.
    SetDirty(false);
    return;
  }

  MapBinsToColumns(data);
  SmoothOneThirdOctaveData();
  FitSplineToBands();
}

void KVGraphControl::MapBinsToColumns(const double* data)
{
  std::fill(mRealtimeValues.begin(), mRealtimeValues.end(), kMinusInf);
  // Each bin spans half the rate over the block: 48000 Hz and 1024 bins give 23.4375 Hz.
  const double binWidth = mSampleRate * 0.5 / mBlockSize;
  // Without a rate no column has a bin; past the frame's last bin (an axis above the Nyquist
  // frequency, a short frame) columns stay empty rather than read beyond the frame.
  if (!(binWidth > 0.0))
    return;
  const double lastBin = mBlockSize - 1;
  int previousBin = -1;
  for (std::size_t i = 0; i < mRealtimeValues.size(); ++i)
  {
    // A column takes the bin at or above its frequency: 632 Hz / 23.4375 = 26.97, so bin 27.
    const double position = std::ceil(ColumnFrequency(static_cast<double>(i)) / binWidth);
    if (!(position >= 0.0 && position <= lastBin))
      continue;
    const int bin = static_cast<int>(position);
    // Low columns that share a bin keep only the first of them, and bin 0 is never used; skipped
    // columns stay at minus infinity.
    if (bin == previousBin || bin == 0)
      continue;
    const auto level = static_cast<float>(data[bin]);
    if (std::isfinite(level))
    {
      mRealtimeValues[i] = level;
      mPeakValues[i] = std::max(mPeakValues[i], level);
    }
    // The bin is remembered even when its level was not finite, so later columns on that bin are
    // skipped too.
    previousBin = bin;
  }
}

void KVGraphControl::SmoothOneThirdOctaveData()
{
  std::fill(mScratch.begin(), mScratch.end(), kMinusInf);
  const float lmin = LogMinX();
  const float span = LogMaxX() - lmin;
  const auto columns = static_cast<double>(NumColumns());
  for (std::size_t band = 0; band < mBandResponses.size(); ++band)
  {
    const std::vector<double>& response = mBandResponses[band];
    double level = -std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < response.size(); ++j)
      level = std::max(level, static_cast<double>(mRealtimeValues[j]) + response[j]);
    const float ratio = (FastLog10(static_cast<float>(mBandCentres[band])) - lmin) / span;
    // The centre's column: 1000 Hz on 20 to 20000 Hz across 300 px gives (3 - 1.301) / 3 * 300,
    // about 169.9, which truncates to 169.
    const double column = static_cast<double>(ratio) * mPlotRect.W();
    // A centre outside the x range has no column in the plot.
    if (!(column > -1.0 && column < columns))
      continue;
    mScratch[static_cast<std::size_t>(column)] = static_cast<float>(level);
  }
  // Afterwards each band level sits in its centre's column and every other column is minus
  // infinity.
  std::copy(mScratch.begin(), mScratch.end(), mRealtimeValues.begin());
}

void KVGraphControl::FitSplineToBands()
{
  mSpline.Clear();
  // The loop below starts at column 1, so a band in column 0 never adds a second knot there.
  mSpline.AddKnot(0.0, kFirstKnotLevel);
  for (std::size_t i = 1; i < mRealtimeValues.size(); ++i)
    if (mRealtimeValues[i] > kMinusInf)
      mSpline.AddKnot(static_cast<double>(i), mRealtimeValues[i]);
  // With fewer than two bands in range, the columns keep the sparse band levels and the control is
  // not marked.
  if (mSpline.NumKnots() < 3)
    return;
  mSpline.Build();
  for (std::size_t i = 0; i < mRealtimeValues.size(); ++i)
  {
    const auto level = static_cast<float>(mSpline.Evaluate(static_cast<double>(i)));
    // The spline fills every column, replacing the gaps between bands, and the peaks follow it.
    mRealtimeValues[i] = level;
    mPeakValues[i] = std::max(mPeakValues[i], level);
  }
  SetDirty(false);
}

void KVGraphControl::LinearInterpolate(const float* in, int inCount, float* out, int outCount)
{
  if (inCount <= 0 || outCount <= 0)
    return;
  // The step counts input points per output column: 1024 bins over 300 columns gives about 3.413.
  const double step = static_cast<double>(inCount) / outCount;
  const double last = inCount - 1;
  for (int i = 0; i < outCount; ++i)
  {
    const double p = i * step;
    const double lo = std::floor(p);
    float value = 0.f;
    if (lo == p)
      value = in[static_cast<std::size_t>(lo)];
    else
    {
      // The upper neighbour of the last positions would lie one past the input.
      const double hi = std::min(std::ceil(p), last);
      const auto wLo = static_cast<float>(static_cast<double>(static_cast<float>(std::ceil(p))) - p);
      const auto wHi = static_cast<float>(p - static_cast<double>(static_cast<float>(lo)));
      // For p = 3.413, in[3] gets weight 0.587 and in[4] gets 0.413; the two weights always sum to
      // 1.
      value = in[static_cast<std::size_t>(lo)] * wLo + in[static_cast<std::size_t>(hi)] * wHi;
    }
    // Levels below -144 dB, minus infinity included, are drawn at -144 dB.
    out[i] = value < -144.f ? -144.f : value;
  }
}

void KVGraphControl::Draw(IGraphics& g)
{
  DrawScale(g);
  if (mShowReadOut)
    DrawReadOut(g);
  if (mBlockSize <= 0)
    return;

  g.PathClear();
  const double fps = g.FPS();
  // The coefficients change only with the frame rate or after SetIntegration.
  if (mCoeffsFPS != fps)
  {
    mCoeffsFPS = fps;
    // A time of 0 or less (or no frame rate) makes the curve jump to the data at once.
    const double attackFrames = kAttackTime * fps;
    const double releaseFrames = mIntegration / 1000.0 * fps;
    // At 60 fps, 15 ms is 0.9 frames, giving exp(-1/0.9) of about 0.33; 150 ms is 9 frames, giving
    // about 0.895.
    mAttackCoeff = attackFrames > 0.0 ? std::exp(-1.0 / attackFrames) : 0.0;
    mReleaseCoeff = releaseFrames > 0.0 ? std::exp(-1.0 / releaseFrames) : 0.0;
  }
  if (mShowPeakValues)
    DrawPeakCurve(g);
  if (mShowRealtimeValues)
    DrawRealtimeCurve(g);
  DrawFrame(g, mShowPeakValues || mShowRealtimeValues);
}

void KVGraphControl::DrawPeakCurve(IGraphics& g)
{
  const IRECT& r = mPlotRect;
  const float width = r.W();
  auto y = [&](float v) {
    const bool atBottom = v == 0.f || v == kMinusInf || v < mMinY;
    return r.B - (r.B - r.T) * (atBottom ? 0.f : LevelFraction(v));
  };
  // Setting a clip may start a new path, so the clip comes first.
  g.PathClipRegion(CurveClip());
  g.PathClear();
  if (width > 1.f)
  {
    g.PathMoveTo(r.L, y(mPeakValues[0]));
    // The stroke stops short of the last column, then the path closes along the bottom.
    for (int i = 1; static_cast<float>(i) < width - 1.f; ++i)
      g.PathLineTo(r.L + static_cast<float>(i), y(mPeakValues[static_cast<std::size_t>(i)]));
  }
  g.PathLineTo(r.R, r.B);
  g.PathLineTo(r.L, r.B);
  g.PathClose();
  IStrokeOptions options;
  options.mMiterLimit = 10.f;
  options.mCapOption = ELineCap::Round;
  options.mJoinOption = ELineJoin::Round;
  // Preserving keeps the path after the stroke, so it is cleared explicitly afterwards.
  options.mPreserve = true;
  g.PathStroke(IPattern(GetColor(EVColor::kHL)), 1.f, options, &mBlend);
  g.PathClear();
}

void KVGraphControl::DrawRealtimeCurve(IGraphics& g)
{
  const IRECT& r = mPlotRect;
  const float width = r.W();
  g.PathClipRegion(CurveClip());
  g.PathClear();
  if (width > 1.f)
  {
    // Column 0 always starts the path, even for a plot only one or two pixels wide.
    for (int i = 0; i == 0 || static_cast<float>(i) < width - 1.f; ++i)
    {
      const auto column = static_cast<std::size_t>(i);
      float fraction = 0.f;
      // A level below the range is raised to mMinY in the data itself and drawn at the bottom.
      if (mRealtimeValues[column] < mMinY)
        mRealtimeValues[column] = mMinY;
      else
        fraction = LevelFraction(mRealtimeValues[column]);
      float& d = mDisplayValues[column];
      // A falling curve uses the release coefficient and a rising one uses the attack coefficient.
      const double c = d > fraction ? mReleaseCoeff : mAttackCoeff;
      // One-pole step: with d = 0.5, target 0.8 and c = 0.33, d becomes 0.165 + 0.536, about 0.70.
      d = static_cast<float>(static_cast<double>(static_cast<float>(d * c)) + fraction * (1.0 - c));
      const float x = r.L + static_cast<float>(i);
      const float yPoint = r.B - (r.B - r.T) * d;
      if (i == 0)
        g.PathMoveTo(x, yPoint);
      else
        g.PathLineTo(x, yPoint);
    }
  }
  g.PathLineTo(r.R, r.B);
  g.PathLineTo(r.L, r.B);
  g.PathClose();
  const IColor& fill = GetColor(EVColor::kFG);
  const IPattern gradient = IPattern::CreateLinearGradient(r.MW(), r.MH(), r.MW(), r.B,
                                                           {IColorStop(fill, 0.f), IColorStop(fill, 1.f)});
  g.PathFill(gradient, IFillOptions(), &mBlend);
}

IRECT KVGraphControl::CurveClip() const
{
  return IRECT(mPlotRect.L + 1.f, mPlotRect.T, mPlotRect.R, mPlotRect.B - 1.f);
}

void KVGraphControl::DrawFrame(IGraphics& g, bool curvesClipped)
{
  if (!mStyle.drawFrame)
    return;
  // The frame surrounds the whole control, outside the curves' clip; that clip is put back
  // afterwards, as owners that draw over a plot expect it.
  g.PathClipRegion();
  DrawControlFrame(g, mRECT, mStyle);
  if (curvesClipped)
    g.PathClipRegion(CurveClip());
}

void KVGraphControl::DrawScale(IGraphics& g)
{
  g.PathClear();
  const IText& labelText = mStyle.labelText;
  const float s = labelText.mSize;
  const IRECT& r = mPlotRect;
  if (mShowYScale)
  {
    const int n = TruncToInt(static_cast<double>(mMaxY) - mMinY).value_or(0);
    const int lines = mYinterval > 0.f ? TruncToInt(n / mYinterval).value_or(0) : n;
    if (lines >= 0)
    {
      // A range below one interval (or below 1 dB) leaves one line, at the top, for mMaxY.
      const double dbPerLine = lines > 0 ? static_cast<double>(n) / lines : 0.0;
      for (int k = 0; k <= lines; ++k)
      {
        const double share = lines > 0 ? static_cast<double>(k) / lines : 0.0;
        const auto y = TruncToInt(r.T + share * (r.B - r.T));
        // A line is skipped when its position does not convert to an int.
        if (!y)
          continue;
        const auto fy = static_cast<float>(*y);
        g.DrawLine(GetColor(EVColor::kFR), mRECT.L, fy, mRECT.R, fy, &mBlend, 1.f);
        if (const auto value = TruncToInt(mMaxY - dbPerLine * k))
        {
          char label[16];
          std::snprintf(label, sizeof label, "%d", *value);
          g.DrawText(labelText, label, IRECT(mRECT.L, fy, mRECT.L + 4.f * s, fy + s), &mBlend);
        }
      }
    }
    DrawLevelHighlights(g, mRECT, r, n, mHighlightY, GetColor(EVColor::kHL), &mBlend);
  }
  if (mShowXScale)
  {
    if (!mLogScaleX)
      DrawLinearFrequencyGrid(g, mRECT, r, mMinX, mMaxX, mHighlightX, GetColor(EVColor::kFR),
                              GetColor(EVColor::kHL), &mBlend);
    else if (mMaxX >= 0.f)
    {
      const float lmin = LogMinX();
      const float span = LogMaxX() - lmin;
      ForEachDecadeLine(mMaxX, [&](double f, int m) {
        const float ratio = (FastLog10(static_cast<float>(f)) - lmin) / span;
        const auto x = TruncToInt(std::round(r.L + static_cast<double>(r.W()) * ratio));
        // Decade lines past the plot's right edge are left out.
        if (x && static_cast<float>(*x) <= r.R)
          DrawDecadeLine(g, *x, f, m, mRECT, labelText, GetColor(EVColor::kFR), &mBlend);
      });
    }
  }
  g.PathClear();
}

void KVGraphControl::DrawReadOut(IGraphics& g)
{
  const IRECT& r = mPlotRect;
  const auto x = static_cast<float>(mMouseX);
  const auto y = static_cast<float>(mMouseY);
  if (!r.Contains(x, y))
    return;
  const float s = mStyle.labelText.mSize;
  const float frequency = ColumnFrequency(static_cast<double>(mMouseX) - r.L);
  std::snprintf(mReadOutFreqText, sizeof mReadOutFreqText, "%dHz", TruncToInt(std::round(frequency)).value_or(0));
  // The level runs linearly from mMaxY at the top to mMinY at the bottom; halfway down reads their
  // mean.
  const float level = mMaxY - (mMaxY - mMinY) * (y - r.T) / (r.B - r.T);
  std::snprintf(mReadOutLevelText, sizeof mReadOutLevelText, "%.1fdB", static_cast<double>(level));
  const IText text = mStyle.labelText.WithAlign(EAlign::Far);
  // Near the plot's edge the text passes it; a plot drawn before this one leaves its curves' clip.
  g.PathClipRegion();
  // The right-aligned text ends 4 px left of the pointer, with the frequency below the pointer's
  // height and the level above it.
  g.DrawText(text, mReadOutFreqText, IRECT(x - 4.f * s, y, x - 4.f, y + s), &mBlend);
  g.DrawText(text, mReadOutLevelText, IRECT(x - 4.f * s, y - s, x - 4.f, y), &mBlend);
}

void KVGraphControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  IControl::OnMouseOver(x, y, mod);
  // The pointer is stored as whole pixels for the next read-out.
  mMouseX = static_cast<int>(x);
  mMouseY = static_cast<int>(y);
}

void KVGraphControl::OnMouseOut()
{
  // The read-out stays where the pointer left the plot.
}

void KVGraphControl::OnMouseDown(float, float, const IMouseMod&)
{
  if (mShowReadOut)
    mBlend.mWeight = 0.f;
}

void KVGraphControl::OnMouseUp(float, float, const IMouseMod&)
{
  if (mShowReadOut)
    mBlend.mWeight = 1.f;
}

/*
 * Maps between the plot rectangle's pixels and frequency, on a log scale, or level, linear in dB.
 * The constructor keeps log10 of the lowest frequency and the log span, so a column is a fraction
 * of that span. The pointer mappings use their own fixed frequency range and a fixed ±20 dB range
 * instead.
 */
#include "editor/AnalyzerAxes.h"

#include <cmath>

#include "controls/FastLog.h"

using iplug::igraphics::IRECT;

namespace
{
constexpr float kPointerMinFreq = 10.f;
constexpr float kPointerMaxFreq = 22050.f;
constexpr double kPointerGainRange = 40.0;
constexpr double kPointerGainTop = 20.0;
} // namespace

AnalyzerAxes::AnalyzerAxes(const IRECT& plot, double minFreq, double maxFreq, double minDB, double maxDB)
: mPlot(plot)
, mLogMin(FastLog10(static_cast<float>(minFreq)))
, mLogSpan(FastLog10(static_cast<float>(maxFreq)) - mLogMin)
, mMinDB(minDB)
, mMaxDB(maxDB)
{
}

double AnalyzerAxes::ColumnFrequency(int x) const
{
  // The column's share of the width in log space: x at mPlot.L gives minFreq, x at mPlot.R gives
  // maxFreq, and halfway gives their geometric mean.
  const double position = static_cast<double>(mLogSpan) * (x - mPlot.L) / mPlot.W();
  return FastPow10(static_cast<float>(mLogMin + position));
}

double AnalyzerAxes::FrequencyToX(int freq) const
{
  const float ratio = (FastLog10(static_cast<float>(freq)) - mLogMin) / mLogSpan;
  return mPlot.L + static_cast<double>(mPlot.W()) * ratio;
}

float AnalyzerAxes::LevelToY(double dB) const
{
  if (dB < mMinDB)
    dB = mMinDB;
  return static_cast<float>(mPlot.B - (dB - mMinDB) / (mMaxDB - mMinDB) * mPlot.H());
}

float AnalyzerAxes::PointerFrequency(float x) const
{
  const float logMin = FastLog10(kPointerMinFreq);
  const float logSpan = FastLog10(kPointerMaxFreq) - logMin;
  const double position = static_cast<double>(logSpan) * (static_cast<double>(x) - mPlot.L) / mPlot.W();
  return FastPow10(static_cast<float>(logMin + position));
}

double AnalyzerAxes::PointerGain(float y) const
{
  // y at mPlot.T gives +20 dB, y at mPlot.B gives -20 dB, and the middle row gives 0 dB.
  const float fromTop = (y - mPlot.T) / mPlot.H();
  return (1.0 - fromTop) * kPointerGainRange - kPointerGainTop;
}

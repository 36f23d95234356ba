#pragma once

#include "controls/FastLog.h"
#include "controls/KVGraphControl.h"

#include <cmath>
#include <limits>
#include <vector>

namespace kl::test
{

// Opens the spectrum plot's rows and steps to the tests.
class GraphProbe : public KVGraphControl
{
public:
  using KVGraphControl::KVGraphControl;
  using KVGraphControl::mAttackCoeff;
  using KVGraphControl::mBandResponses;
  using KVGraphControl::mDisplayValues;
  using KVGraphControl::mFreqToXLookup;
  using KVGraphControl::mHighlightX;
  using KVGraphControl::mHighlightY;
  using KVGraphControl::mPeakValues;
  using KVGraphControl::mPlotRect;
  using KVGraphControl::mReadOutFreqText;
  using KVGraphControl::mReadOutLevelText;
  using KVGraphControl::mRealtimeValues;
  using KVGraphControl::mReleaseCoeff;
  using KVGraphControl::mXToFreqLookup;

  void mapOnly(const double* frame) { MapBinsToColumns(frame); }
  void mapAndSmooth(const double* frame)
  {
    MapBinsToColumns(frame);
    SmoothOneThirdOctaveData();
  }
  int columns() const { return NumColumns(); }
};

constexpr double kMinusInf = -std::numeric_limits<double>::infinity();

// Column frequency of a plot W columns wide over minX ... maxX, as the plot defines it.
inline double columnHz(double column, float minX, float maxX, double width)
{
  const float lmin = FastLog10(minX);
  const float span = FastLog10(maxX) - lmin;
  return FastPow10(static_cast<float>(lmin + span * column / width));
}

// Column of a one-third-octave centre.
inline int centreColumn(double centre, float minX, float maxX, double width)
{
  const float lmin = FastLog10(minX);
  const float ratio = (FastLog10(static_cast<float>(centre)) - lmin) / (FastLog10(maxX) - lmin);
  return static_cast<int>(ratio * width);
}

} // namespace kl::test

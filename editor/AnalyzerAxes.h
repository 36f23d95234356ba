#pragma once

#include "platform/igraphics/IRECT.h"

// The analyzer's mappings between its plot rectangle and frequency or level, in the
// precision the drawn curves and the dragged dots must agree on.
class AnalyzerAxes
{
public:
  AnalyzerAxes(const iplug::igraphics::IRECT& plot, double minFreq, double maxFreq, double minDB, double maxDB);

  // Frequency drawn at pixel column x.
  double ColumnFrequency(int x) const;
  double FrequencyToX(int freq) const;
  // Levels below the range (and -inf) sit on the bottom edge; there is no upper clamp.
  float LevelToY(double dB) const;

  // A pointer column as a frequency over 10 .. 22050 Hz: the range the drag and the
  // double-click use, a little wider than the drawn axis.
  float PointerFrequency(float x) const;
  // A pointer row as a gain over +20 dB (top) .. -20 dB (bottom).
  double PointerGain(float y) const;

private:
  iplug::igraphics::IRECT mPlot;
  float mLogMin;
  float mLogSpan;
  double mMinDB;
  double mMaxDB;
};

#pragma once

#include "controls/GraphScale.h"

#include <vector>

// Simple curve plot: one row of levels (dB), one per point, drawn as a single curve over a
// linear axis or a logarithmic frequency axis (point i at the frequency of FFT bin i), with a
// grid, labels and highlight lines. No smoothing, peaks, ballistics or mouse handling.
//
// User-interface thread only.
class KVGraphDisplay : public GraphScale
{
public:
  KVGraphDisplay(const iplug::igraphics::IRECT& bounds, int blockSize, int sampleRate, float minX, float maxX,
                 float minY, float maxY, bool showXScale, bool showYScale, bool logScaleX,
                 const iplug::igraphics::IVStyle& style, bool fillCurve);
  ~KVGraphDisplay() override;
  KVGraphDisplay(const KVGraphDisplay&) = delete;
  KVGraphDisplay& operator=(const KVGraphDisplay&) = delete;

  void Draw(iplug::igraphics::IGraphics& g) override;
  void DrawScale(iplug::igraphics::IGraphics& g);

  // Replaces both rows by n zeros.
  void SetBlockSize(int n);
  void SetSampleRate(int hz) { mSampleRate = hz; }

  // Reads mBlockSize values, levels in dB or (isDB false) linear magnitudes; data is not changed.
  void SetBlockData(const double* data, bool isDB);

protected:
  int NumPoints() const { return static_cast<int>(mYPoints.size()); }
  void PlacePoints();
  void DrawLevelGrid(iplug::igraphics::IGraphics& g);
  void DrawFrequencyGrid(iplug::igraphics::IGraphics& g);

  int mBlockSize = 0;
  int mSampleRate = 0;
  std::vector<float> mYPoints;
  std::vector<float> mXPoints;
  bool mFillCurve;
};

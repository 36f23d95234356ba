#pragma once

#include "controls/GraphScale.h"
#include "controls/HermiteSpline.h"

#include <array>
#include <vector>

// Spectrum plot: one curve of levels (dB) over frequency with a held peak curve, a scale,
// highlight lines and a read-out of the point under the mouse.
//
// SetBlockData turns one frame of bin magnitudes into one level per pixel column. On the
// logarithmic axis each column takes the bin at or just above its frequency, the levels are
// reduced to one-third-octave bands (the loudest column seen through each band filter) and a
// spline through the band levels gives the curve. On a linear axis the frame is resampled.
// Draw moves the drawn curve towards the data with a fast rise and a settable release, once
// per drawn frame.
//
// User-interface thread only. The class-wide lookup tables describe the plot built last.
class KVGraphControl : public GraphScale
{
public:
  static constexpr int kNumBands = 31;
  static constexpr int kFreqToXLookupSize = 22050;
  static constexpr int kXToFreqLookupSize = 4096;

  KVGraphControl(const iplug::igraphics::IRECT& bounds, int blockSize, int sampleRate, float minX, float maxX,
                 float minY, float maxY, bool showXScale, bool showYScale, bool logScaleX,
                 const iplug::igraphics::IVStyle& style);
  ~KVGraphControl() override;
  KVGraphControl(const KVGraphControl&) = delete;
  KVGraphControl& operator=(const KVGraphControl&) = delete;

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  void DrawScale(iplug::igraphics::IGraphics& g);
  void DrawReadOut(iplug::igraphics::IGraphics& g);

  // Frame of mBlockSize magnitudes; bin k stands for k * (sample rate / 2) / block size.
  // Linear magnitudes (isDB false) are replaced by their levels in dB in the caller's array.
  // A level that is not finite reads as silence.
  void SetBlockData(double* data, bool isDB);

  void SetBlockSize(int n) { mBlockSize = n; }
  void SetSampleRate(int hz);
  void SetXinterval(float v) { mXinterval = v; }
  void SetYinterval(float v) { mYinterval = v; }
  // Release time of the drawn curve, ms.
  void SetIntegration(int ms);

  void ResetPeakValues();

  void ShowReadOut(bool show) { mShowReadOut = show; }
  void ShowPeakValues(bool show) { mShowPeakValues = show; }
  void ShowRealtimeValues(bool show) { mShowRealtimeValues = show; }

  static void LinearInterpolate(const float* in, int inCount, float* out, int outCount);

protected:
  void InitSmoothOneThirdOctave();
  void SmoothOneThirdOctaveData();

  int NumColumns() const { return static_cast<int>(mDisplayValues.size()); }
  float LogMinX() const;
  float LogMaxX() const;
  // Frequency at column i, or at any x offset from the plot's left edge.
  float ColumnFrequency(double i) const;
  // Height of a level as a fraction of the plot height; a zero level range gives 0.
  float LevelFraction(float v) const;
  void MapBinsToColumns(const double* data);
  void FitSplineToBands();
  void DrawPeakCurve(iplug::igraphics::IGraphics& g);
  void DrawRealtimeCurve(iplug::igraphics::IGraphics& g);
  // The curves are clipped to the plot less its left column and bottom row.
  iplug::igraphics::IRECT CurveClip() const;
  void DrawFrame(iplug::igraphics::IGraphics& g, bool curvesClipped);
  void RebuildLookupTables() const;

  int mBlockSize;
  int mSampleRate = 0;
  int mMouseX = 0;
  int mMouseY = 0;
  int mIntegration = 150;
  double mCoeffsFPS = 0.0;
  double mAttackCoeff = 0.0;
  double mReleaseCoeff = 0.0;
  std::vector<float> mDisplayValues;
  std::vector<float> mRealtimeValues;
  std::vector<float> mPeakValues;
  float mYinterval = 0.f;
  float mXinterval = 0.f;
  bool mShowReadOut = false;
  bool mShowPeakValues = true;
  bool mShowRealtimeValues = true;
  char mReadOutFreqText[32] = {};
  char mReadOutLevelText[32] = {};
  // One row per band, NumColumns() responses in dB each.
  std::vector<std::vector<double>> mBandResponses;
  std::array<double, kNumBands> mBandCentres{};

  static std::array<double, kFreqToXLookupSize> mFreqToXLookup;
  static std::array<double, kXToFreqLookupSize> mXToFreqLookup;

private:
  std::vector<float> mWorkingFrame;
  std::vector<float> mScratch;
  HermiteSpline mSpline;
};

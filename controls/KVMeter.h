#pragma once

#include <vector>

#include "platform/igraphics/IControls.h"

// A level meter for values in dB, drawn as a vertical bar. A pushed value is drawn through
// per-frame ballistics (instant attack, slow release; swapped on a reversed meter), with a peak
// hold of two seconds' worth of frames, three colour zones split at -12 and -6 dB and an
// optional scale. Positions are measured from 0 dB at the top end. A reversed meter shows gain
// reduction hanging from the top end. User-interface thread only: values arrive from the idle
// timer, drawing advances the ballistics once per drawn frame.
class KVMeter : public iplug::igraphics::IControl, public iplug::igraphics::IVectorBase
{
public:
  KVMeter(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IVStyle& style, float min, float max,
          bool showScale, bool gradient);

  void Draw(iplug::igraphics::IGraphics& g) override;

  // Clamped to the range and never above 0 dB; a value that is not finite reads as silence.
  // Hides IControl::SetValue on purpose: a meter takes dB, not a normalized value.
  void SetValue(double dB);
  void SetScaleMarks(const std::vector<double>& marks) { mScaleMarks = marks; }
  void SetReverse(bool reverse) { mReverse = reverse; }
  void SetMinVal(double minVal);
  void SetMaxVal(double maxVal) { mMaxVal = maxVal; }

  double GetShownValue() const { return mShownValue; }
  double GetPeak() const { return mPeak; }

protected:
  // Whole dB of the range, at least 1 so that a narrower range cannot divide by zero.
  double Range() const;
  // Distance of a dB value from the 0 dB end, as a fraction of the range.
  double Fraction(double dB) const;
  // Sets the blend weight for this drawing.
  void BeginDrawing();
  // Moves the shown value one frame towards the pushed one; returns the drawn fraction.
  double StepBallistics(double frameRate);
  // Advances the peak hold one frame; returns the peak marker's fraction.
  double StepPeakHold(double frameRate);
  iplug::igraphics::IColor PeakColor() const;
  iplug::igraphics::IColor CoverColor() const;

  double mMinVal;
  double mMaxVal;
  double mValue;
  double mShownValue = 0.0;
  double mPeak = 0.0;
  double mMidZoneDb = -12.0;
  double mTopZoneDb = -6.0;
  bool mShowScale;
  std::vector<double> mScaleMarks;
  int mPeakHoldFrames = 0;
  bool mPeakChanged = false;
  bool mReverse = false;
  bool mGradient;
  iplug::igraphics::IBlend mMeterBlend;

private:
  void DrawScale(iplug::igraphics::IGraphics& g);
};

#pragma once

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IVStyle.h"

// A horizontal two-lane VU bar meter (channel 0 above, channel 1 below) on a -20 ... +3 scale,
// with a held peak per lane cleared every two seconds and a one-second overload flash.
// User-interface thread only: a caller that measures elsewhere hands levels over with
// setSignalVal on that thread. Time runs in drawn frames at the context's nominal rate.
class KVUMeter : public iplug::igraphics::IControl
{
public:
  KVUMeter(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IVStyle& style);

  // Linear level of a lane: channel 0 the upper lane, any other channel the lower one.
  void setSignalVal(double value, int channel);

  // Both lanes' bar colours: up to the 0 mark and beyond it.
  void SetBarColors(const iplug::igraphics::IColor& barColor, const iplug::igraphics::IColor& overColor);
  // Covers the meter in translucent red for the next second of frames.
  void TriggerOverload() { mOverload = true; }

  void Draw(iplug::igraphics::IGraphics& g) override;

protected:
  // Distance of a level in dB from the left edge for a scale of the given 0-mark position.
  static double ScalePosition(double zeroMark, double dB);

  void DrawScale(iplug::igraphics::IGraphics& g);

  double mPeakLen[2] = {0.0, 0.0};
  static constexpr int kNumScaleMarks = 11;
  const int mScaleMarks[kNumScaleMarks] = {-20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3};
  int mPeakHoldFrames = 0;
  int mOverloadFrames = 0;
  int mLaneHeight;
  double mSignal[2] = {0.0, 0.0};
  bool mOverload = false;
  iplug::igraphics::IColor mBarColor = iplug::igraphics::COLOR_BLACK;
  iplug::igraphics::IColor mOverColor = iplug::igraphics::COLOR_BLACK;
  iplug::igraphics::IVStyle mStyle;

private:
  iplug::igraphics::IRECT Lane(int lane) const;
};

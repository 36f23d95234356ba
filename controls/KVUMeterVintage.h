#pragma once

#include "controls/KVUMeter.h"

// A VU needle meter: a printed scale across the upper part and a needle swinging from a pivot
// below the control, smoothed with a 0.2 s one-pole per drawn frame. User-interface thread only.
class KVUMeterVintage : public KVUMeter
{
public:
  KVUMeterVintage(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IVStyle& style);

  using KVUMeter::setSignalVal;
  // Linear level the needle moves towards.
  void setSignalVal(double value);

  void Draw(iplug::igraphics::IGraphics& g) override;

private:
  void DrawScale(iplug::igraphics::IGraphics& g);

  double mNeedleInput = 0.0;
  double mNeedle = 0.0;
};

#pragma once

#include "controls/KVMeter.h"

// The meter drawn on a circular arc whose centre sits on the right edge of the rectangle (the
// arc opening to the left), or on the left edge when flipped. Radius = the rectangle's width.
class KVMeterRadial : public KVMeter
{
public:
  KVMeterRadial(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IVStyle& style, float min, float max,
                bool showScale);

  void Draw(iplug::igraphics::IGraphics& g) override;
  virtual void SetHFlipped(bool flipped) { mHFlipped = flipped; }

protected:
  bool mHFlipped = false;

private:
  // The arc's geometry for the current rectangle and orientation.
  struct Arc
  {
    float cx;
    float cy;
    float radius;
    float topAngle;
    float sweep;
    float sign; // +1 when angles grow from the top end towards the bottom end
  };

  Arc MakeArc() const;
  static float AngleAt(const Arc& arc, double fraction);
  // Pie from the centre over the part of the arc between two fractions.
  void FillSpan(iplug::igraphics::IGraphics& g, const Arc& arc, double from, double to,
                const iplug::igraphics::IColor& color, const iplug::igraphics::IBlend* blend);
  void DrawShading(iplug::igraphics::IGraphics& g, const Arc& arc);
  void DrawScaleLabels(iplug::igraphics::IGraphics& g);
};

#pragma once

#include "platform/igraphics/IGraphicsStructs.h"

namespace iplug::igraphics
{

// Shift or control held: ten times finer movement.
inline double FineGearing(double gearing, const IMouseMod& mod)
{
  return (mod.S || mod.C) ? gearing * 10.0 : gearing;
}

// The value change for a drag of (dX, dY) over a travel of `length` pixels; up and right raise.
inline double DragDelta(EDirection direction, float dX, float dY, float length, double gearing, const IMouseMod& mod)
{
  if (length <= 0.f)
    return 0.0;
  const double move = direction == EDirection::Vertical ? -dY : dX;
  return move / length / FineGearing(gearing, mod);
}

// One wheel notch: a hundredth, a thousandth with shift or control.
inline double WheelDelta(float d, const IMouseMod& mod)
{
  return ((mod.S || mod.C) ? 0.001 : 0.01) * d;
}

} // namespace iplug::igraphics

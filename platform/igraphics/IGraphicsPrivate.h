#pragma once

#include <cairo.h>

#include <memory>

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

// A layer being drawn: its surface in window coordinates, clipped to its bounds.
struct IGraphics::Layer
{
  IControl* mOwner = nullptr;
  IRECT mBounds;
  std::shared_ptr<cairo_surface_t> mSurface;
  std::unique_ptr<cairo_t, void (*)(cairo_t*)> mContext{nullptr, cairo_destroy};
};

inline std::shared_ptr<cairo_surface_t> MakeImageSurface(int w, int h)
{
  return std::shared_ptr<cairo_surface_t>(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1)),
                                          cairo_surface_destroy);
}

// Degrees from 12 o'clock clockwise to Cairo's radians from 3 o'clock.
inline double ToCairoAngle(float degrees)
{
  return (static_cast<double>(degrees) - 90.0) * 3.14159265358979323846 / 180.0;
}

inline bool AllFinite(std::initializer_list<float> values)
{
  for (float v : values)
    if (!std::isfinite(v))
      return false;
  return true;
}

inline bool IsFinite(const IRECT& r)
{
  return AllFinite({r.L, r.T, r.R, r.B});
}

} // namespace iplug::igraphics

#pragma once

// Reads a PNG the program wrote (the editor's picture, a screenshot of its window) for pixel
// probes.

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>

namespace kl::test
{

struct Rgb
{
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;

  bool near(const Rgb& other, int tolerance) const
  {
    return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance && std::abs(b - other.b) <= tolerance;
  }
  int brightest() const { return std::max({r, g, b}); }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class Picture
{
public:
  explicit Picture(const std::filesystem::path& png)
    : mSurface(cairo_image_surface_create_from_png(png.c_str()), cairo_surface_destroy)
  {
    cairo_surface_flush(mSurface.get());
  }

  bool valid() const { return cairo_surface_status(mSurface.get()) == CAIRO_STATUS_SUCCESS; }
  int width() const { return valid() ? cairo_image_surface_get_width(mSurface.get()) : 0; }
  int height() const { return valid() ? cairo_image_surface_get_height(mSurface.get()) : 0; }

  // Opaque pictures only: the colour channels as stored. Black outside the picture.
  Rgb at(int x, int y) const
  {
    if (x < 0 || y < 0 || x >= width() || y >= height())
      return {};
    const unsigned char* row = cairo_image_surface_get_data(mSurface.get()) + y * cairo_image_surface_get_stride(mSurface.get());
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + 4 * x, sizeof pixel);
    return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)};
  }

private:
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> mSurface;
};

} // namespace kl::test

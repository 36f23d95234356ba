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

  // The largest difference of one channel.
  int distance(const Rgb& other) const { return std::max({std::abs(r - other.r), std::abs(g - other.g), std::abs(b - other.b)}); }
  bool near(const Rgb& other, int tolerance) const { return distance(other) <= tolerance; }
};

// Colours of the editor as they land in its pictures.
inline constexpr Rgb kPanel{32, 32, 32};
inline constexpr Rgb kAmber{255, 205, 67};
// A pressed toggle: amber at half opacity over the panel.
inline constexpr Rgb kPressed{143, 118, 49};
// The equalizer page's analyzer: its plot and the line of its bands' sum, flat at 0 dB.
inline constexpr Rgb kPlotBackground{43, 43, 43};
inline constexpr Rgb kZeroDbLine{240, 240, 240};

// Window pixels where the layout puts what the tests look at: BYPASS in the footer's first cell
// and a pixel of its face; the middle of the module page, where the equalizer's analyzer draws
// its 0 dB line.
inline constexpr int kFooterY = 562;
inline constexpr int kBypassX = 421;
inline constexpr int kBypassFaceX = 389;
inline constexpr int kBypassFaceY = 551;
inline constexpr int kPageMiddleX = 700;
inline constexpr int kZeroDbRow = 288;
// The footer's LOAD, and a point of a message box clear of its text.
inline constexpr int kLoadX = 776;
inline constexpr int kMessageBoxX = 700;
inline constexpr int kMessageBoxY = 260;
inline constexpr Rgb kMessageBoxPanel{250, 250, 250};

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

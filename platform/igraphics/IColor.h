#pragma once

#include <algorithm>

namespace iplug::igraphics
{

// A colour with straight (not premultiplied) alpha, each channel 0..255, alpha first.
struct IColor
{
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  IColor() = default;
  constexpr IColor(int a, int r, int g, int b)
  : A(a)
  , R(r)
  , G(g)
  , B(b)
  {
  }

  bool operator==(const IColor& other) const = default;

  // A copy whose alpha is opacity x 255, truncated.
  IColor WithOpacity(float opacity) const
  {
    return IColor(Clamp(static_cast<int>(opacity * 255.f)), R, G, B);
  }
  // A copy with c x 255 added to each colour channel, clamped.
  IColor WithContrast(float c) const
  {
    const int add = static_cast<int>(c * 255.f);
    return IColor(A, Clamp(R + add), Clamp(G + add), Clamp(B + add));
  }
  void Contrast(float c) { *this = WithContrast(c); }

private:
  static constexpr int Clamp(int v) { return std::clamp(v, 0, 255); }
};

inline constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
inline constexpr IColor COLOR_BLACK(255, 0, 0, 0);
inline constexpr IColor COLOR_WHITE(255, 255, 255, 255);
inline constexpr IColor COLOR_GRAY(255, 127, 127, 127);
inline constexpr IColor COLOR_LIGHT_GRAY(255, 240, 240, 240);
inline constexpr IColor COLOR_DARK_GRAY(255, 70, 70, 70);
inline constexpr IColor COLOR_RED(255, 255, 0, 0);
inline constexpr IColor COLOR_ORANGE(255, 255, 127, 0);
inline constexpr IColor COLOR_YELLOW(255, 255, 255, 0);
inline constexpr IColor COLOR_GREEN(255, 0, 255, 0);
inline constexpr IColor COLOR_BLUE(255, 0, 0, 255);
inline constexpr IColor COLOR_INDIGO(255, 75, 0, 130);
inline constexpr IColor COLOR_VIOLET(255, 148, 0, 211);

} // namespace iplug::igraphics

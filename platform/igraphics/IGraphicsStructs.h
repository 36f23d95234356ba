#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/igraphics/IColor.h"
#include "platform/igraphics/IGraphicsConstants.h"
#include "platform/igraphics/IRECT.h"

namespace iplug::igraphics
{

// How a text is drawn: size in pixels (the height of its line, ascender to descender), colour, font ID,
// alignment in its rectangle.
struct IText
{
  float mSize = 14.f;
  IColor mFGColor = COLOR_BLACK;
  std::string mFont = "Roboto-Regular";
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.f;
  IColor mTextEntryBGColor = COLOR_WHITE;
  IColor mTextEntryFGColor = COLOR_BLACK;

  IText() = default;
  IText(float size, const IColor& color = COLOR_BLACK, const char* fontID = "Roboto-Regular",
        EAlign align = EAlign::Center, EVAlign valign = EVAlign::Middle, float angle = 0.f,
        const IColor& textEntryBGColor = COLOR_WHITE, const IColor& textEntryFGColor = COLOR_BLACK)
  : mSize(size)
  , mFGColor(color)
  , mFont(fontID ? fontID : "")
  , mAlign(align)
  , mVAlign(valign)
  , mAngle(angle)
  , mTextEntryBGColor(textEntryBGColor)
  , mTextEntryFGColor(textEntryFGColor)
  {
  }

  IText WithAlign(EAlign align) const
  {
    IText copy = *this;
    copy.mAlign = align;
    return copy;
  }
  IText WithVAlign(EVAlign valign) const
  {
    IText copy = *this;
    copy.mVAlign = valign;
    return copy;
  }
  IText WithSize(float size) const
  {
    IText copy = *this;
    copy.mSize = size;
    return copy;
  }
  IText WithFGColor(const IColor& color) const
  {
    IText copy = *this;
    copy.mFGColor = color;
    return copy;
  }
  IText WithFont(const char* fontID) const
  {
    IText copy = *this;
    copy.mFont = fontID ? fontID : "";
    return copy;
  }
};

inline const IText DEFAULT_LABEL_TEXT(19.f, COLOR_BLACK, "Roboto-Regular", EAlign::Center, EVAlign::Top);
inline const IText DEFAULT_VALUE_TEXT(14.f, COLOR_BLACK, "Roboto-Regular", EAlign::Center, EVAlign::Bottom);

// Compositing of a drawing: the weight multiplies the alpha of everything drawn with it.
struct IBlend
{
  EBlend mMethod = EBlend::Default;
  float mWeight = 1.f;

  IBlend(EBlend method = EBlend::Default, float weight = 1.f)
  : mMethod(method)
  , mWeight(weight)
  {
  }
};

struct IColorStop
{
  IColor mColor;
  float mOffset = 0.f;

  IColorStop() = default;
  IColorStop(const IColor& color, float offset)
  : mColor(color)
  , mOffset(offset)
  {
  }
};

enum class EPatternType
{
  Solid,
  Linear,
  Radial
};

// A solid colour or a gradient; gradient coordinates are in window pixels and the end colours
// extend past the first and last stop.
struct IPattern
{
  EPatternType mType = EPatternType::Solid;
  std::vector<IColorStop> mStops;
  // Linear: start (x1, y1) and end (x2, y2). Radial: centre (x1, y1) and radius r.
  float mX1 = 0.f;
  float mY1 = 0.f;
  float mX2 = 0.f;
  float mY2 = 0.f;
  float mRadius = 0.f;

  IPattern(const IColor& color = COLOR_BLACK)
  : mStops{IColorStop(color, 0.f)}
  {
  }

  static IPattern CreateLinearGradient(float x1, float y1, float x2, float y2, std::initializer_list<IColorStop> stops)
  {
    IPattern p(EPatternType::Linear, stops);
    p.mX1 = x1;
    p.mY1 = y1;
    p.mX2 = x2;
    p.mY2 = y2;
    return p;
  }
  static IPattern CreateRadialGradient(float cx, float cy, float r, std::initializer_list<IColorStop> stops)
  {
    IPattern p(EPatternType::Radial, stops);
    p.mX1 = cx;
    p.mY1 = cy;
    p.mRadius = r;
    return p;
  }

  int NStops() const { return static_cast<int>(mStops.size()); }
  const IColorStop& GetStop(int i) const { return mStops[static_cast<std::size_t>(i)]; }
  // The colour of a solid pattern (the first stop of a gradient).
  IColor GetColor() const { return mStops.empty() ? COLOR_TRANSPARENT : mStops.front().mColor; }

private:
  IPattern(EPatternType type, std::initializer_list<IColorStop> stops)
  : mType(type)
  , mStops(stops)
  {
  }
};

struct IStrokeOptions
{
  float mMiterLimit = 10.f;
  ELineCap mCapOption = ELineCap::Butt;
  ELineJoin mJoinOption = ELineJoin::Miter;
  // Keep the path after stroking it.
  bool mPreserve = false;
};

struct IFillOptions
{
  EFillRule mFillRule = EFillRule::Winding;
  // Keep the path after filling it.
  bool mPreserve = false;

  IFillOptions() = default;
  IFillOptions(bool preserve, EFillRule rule = EFillRule::Winding)
  : mFillRule(rule)
  , mPreserve(preserve)
  {
  }
};

// A layer's drop shadow: its shape blurred, shifted and tinted with the pattern.
struct IShadow
{
  IPattern mPattern;
  float mBlurSize = 0.f;
  float mXOffset = 0.f;
  float mYOffset = 0.f;
  float mOpacity = 1.f;
  bool mDrawForeground = true;

  IShadow(const IPattern& pattern, float blurSize, float xOffset, float yOffset, float opacity,
          bool drawForeground = true)
  : mPattern(pattern)
  , mBlurSize(blurSize)
  , mXOffset(xOffset)
  , mYOffset(yOffset)
  , mOpacity(opacity)
  , mDrawForeground(drawForeground)
  {
  }
};

// Buttons and modifier keys held during a mouse event: left, right, shift, control, alt.
struct IMouseMod
{
  bool L = false;
  bool R = false;
  bool S = false;
  bool C = false;
  bool A = false;

  IMouseMod(bool l = false, bool r = false, bool s = false, bool c = false, bool a = false)
  : L(l)
  , R(r)
  , S(s)
  , C(c)
  , A(a)
  {
  }
};

} // namespace iplug::igraphics

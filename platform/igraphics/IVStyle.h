/*
 * Describes how a vector control looks. IVColorSpec keeps one colour per EVColor slot in a fixed
 * array. IVStyle gathers flags, sizes, text styles, stroke options and drop-shadow settings around
 * one such spec. IVStyle is a plain value: each With method copies the whole style, changes one
 * field and returns the copy, so changes chain from DEFAULT_STYLE (for example
 * DEFAULT_STYLE.WithRoundness(0.5f).WithColor(EVColor::kFG, COLOR_BLACK)) and never alter the
 * style they start from. IVectorBase stores its own copy, so editing a style after handing it over
 * does not reach the control.
 */
#pragma once

#include <array>
#include <initializer_list>

#include "platform/igraphics/IGraphicsStructs.h"

namespace iplug::igraphics
{

// The nine colours of a vector control, indexed by EVColor.
class IVColorSpec
{
public:
  IVColorSpec() = default;
  // Colours in EVColor order; slots left out keep their defaults.
  IVColorSpec(std::initializer_list<IColor> colors)
  {
    // Copies at most kCount colours, in order. A longer list is cut off; a list of three sets only
    // kBG, kFG and kPR and leaves every other slot at its default.
    std::size_t i = 0;
    for (const IColor& c : colors)
    {
      if (i >= mColors.size())
        break;
      mColors[i++] = c;
    }
  }

  const IColor& GetColor(EVColor color) const { return mColors[Index(color)]; }
  void SetColor(EVColor color, const IColor& value) { mColors[Index(color)] = value; }
  // Two specs are equal when every slot's colour compares equal, through the array's own
  // operator==.
  bool operator==(const IVColorSpec& other) const = default;

private:
  // Any value outside 0..kCount-1 maps to slot 0, kBG. GetColor then reads the background colour
  // and SetColor overwrites it, instead of indexing past the array.
  static std::size_t Index(EVColor color)
  {
    const auto i = static_cast<std::size_t>(color);
    return i < kCount ? i : 0;
  }

  static constexpr std::size_t kCount = static_cast<std::size_t>(EVColor::kNumVColors);
  std::array<IColor, kCount> mColors{
    COLOR_TRANSPARENT,        // kBG
    IColor(255, 200, 200, 200), // kFG
    COLOR_LIGHT_GRAY,         // kPR
    COLOR_DARK_GRAY,          // kFR
    IColor(10, 0, 0, 0),      // kHL
    IColor(60, 0, 0, 0),      // kSH
    COLOR_BLACK,              // kX1
    COLOR_GREEN,              // kX2
    COLOR_BLUE,               // kX3
  };
};

// Look of a vector control; always written as the defaults with named changes.
struct IVStyle
{
  bool hideCursor = true;
  bool showLabel = true;
  bool showValue = true;
  bool drawFrame = true;
  bool drawShadows = true;
  bool emboss = false;
  // GetRoundedCornerRadius clamps this to 0..1 and uses it as a fraction of half the rectangle's
  // shorter side.
  float roundness = 0.f;
  float frameThickness = 1.f;
  float shadowOffset = 3.f;
  // MakeRects scales the widget rectangle about its centre by this factor after removing the text
  // strips; 0.8 keeps 80% of each side.
  float widgetFrac = 1.f;
  IVColorSpec colorSpec;
  // MakeRects takes the label and value strip heights from the mSize of these two texts.
  IText labelText = DEFAULT_LABEL_TEXT;
  IText valueText = DEFAULT_VALUE_TEXT;
  // Knob drawing; pointer lengths are fractions of the knob's radius.
  float pointerWidth = 1.f;
  float pointerInner = 0.2f;
  float pointerOuter = 0.8f;
  float valueArcWidth = 2.f;
  float trackArcWidth = 2.f;
  IStrokeOptions arcStrokeOptions;
  IStrokeOptions pointerStrokeOptions;
  // The layer drop shadow a control may draw under its shape.
  float dropShadowX = 3.f;
  float dropShadowY = 3.f;
  float dropShadowBlur = 0.f;
  float dropShadowOpacity = 1.f;

  const IColor& GetColor(EVColor color) const { return colorSpec.GetColor(color); }

  IVStyle WithShowLabel(bool v = true) const { return With(&IVStyle::showLabel, v); }
  IVStyle WithShowValue(bool v = true) const { return With(&IVStyle::showValue, v); }
  IVStyle WithHideCursor(bool v = true) const { return With(&IVStyle::hideCursor, v); }
  IVStyle WithDrawFrame(bool v = true) const { return With(&IVStyle::drawFrame, v); }
  IVStyle WithDrawShadows(bool v = true) const { return With(&IVStyle::drawShadows, v); }
  IVStyle WithEmboss(bool v = true) const { return With(&IVStyle::emboss, v); }
  IVStyle WithRoundness(float v) const { return With(&IVStyle::roundness, v); }
  IVStyle WithFrameThickness(float v) const { return With(&IVStyle::frameThickness, v); }
  IVStyle WithShadowOffset(float v) const { return With(&IVStyle::shadowOffset, v); }
  IVStyle WithWidgetFrac(float v) const { return With(&IVStyle::widgetFrac, v); }
  IVStyle WithColors(const IVColorSpec& spec) const { return With(&IVStyle::colorSpec, spec); }
  // Written out because its target is a slot inside colorSpec, which With's pointer-to-member
  // cannot reach. The other colours are kept.
  IVStyle WithColor(EVColor color, const IColor& value) const
  {
    IVStyle copy = *this;
    copy.colorSpec.SetColor(color, value);
    return copy;
  }
  IVStyle WithLabelText(const IText& text) const { return With(&IVStyle::labelText, text); }
  IVStyle WithValueText(const IText& text) const { return With(&IVStyle::valueText, text); }
  IVStyle WithPointerWidth(float v) const { return With(&IVStyle::pointerWidth, v); }
  IVStyle WithPointerInner(float v) const { return With(&IVStyle::pointerInner, v); }
  IVStyle WithPointerOuter(float v) const { return With(&IVStyle::pointerOuter, v); }
  IVStyle WithValueArcWidth(float v) const { return With(&IVStyle::valueArcWidth, v); }
  IVStyle WithTrackArcWidth(float v) const { return With(&IVStyle::trackArcWidth, v); }
  IVStyle WithArcStrokeOptions(const IStrokeOptions& v) const { return With(&IVStyle::arcStrokeOptions, v); }
  IVStyle WithPointerStrokeOptions(const IStrokeOptions& v) const { return With(&IVStyle::pointerStrokeOptions, v); }
  IVStyle WithDropShadowX(float v) const { return With(&IVStyle::dropShadowX, v); }
  IVStyle WithDropShadowY(float v) const { return With(&IVStyle::dropShadowY, v); }
  IVStyle WithDropShadowBlur(float v) const { return With(&IVStyle::dropShadowBlur, v); }
  IVStyle WithDropShadowOpacity(float v) const { return With(&IVStyle::dropShadowOpacity, v); }

private:
  // Copies the style and assigns value to the member that field points at; value converts to the
  // field's type on assignment.
  template <typename T, typename V>
  IVStyle With(T IVStyle::*field, const V& value) const
  {
    IVStyle copy = *this;
    copy.*field = value;
    return copy;
  }
};

// As an inline variable, this gives every translation unit the same default-constructed style.
inline const IVStyle DEFAULT_STYLE = IVStyle();

} // namespace iplug::igraphics

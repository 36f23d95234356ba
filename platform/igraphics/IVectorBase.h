#pragma once

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IVStyle.h"
#include "platform/iplug/WDLString.h"

namespace iplug::igraphics
{

// The look shared by the vector controls: a style, a label, a value text and the rectangles
// they sit in. Mixed into an IControl, which it reaches after AttachIControl.
class IVectorBase
{
public:
  IVectorBase(const IVStyle& style, bool labelInWidget = false, bool valueInWidget = false);
  virtual ~IVectorBase() = default;

  void AttachIControl(IControl* control, const char* label);

  const IVStyle& GetStyle() const { return mStyle; }
  virtual void SetStyle(const IVStyle& style);
  const IColor& GetColor(EVColor color) const { return mStyle.GetColor(color); }
  void SetColor(EVColor color, const IColor& value);
  void SetLabelStr(const char* str);
  void SetValueStr(const char* str);
  const char* GetLabelStr() const { return mLabelStr.Get(); }
  const char* GetValueStr() const { return mValueStr.Get(); }

  // Lays out label, value and widget inside parent; returns the clickable area.
  IRECT MakeRects(const IRECT& parent, bool hasHandle = false);

  void DrawBackground(IGraphics& g, const IRECT& r);
  void DrawLabel(IGraphics& g);
  virtual void DrawValue(IGraphics& g, bool mouseOver);
  virtual void DrawWidget(IGraphics&) {}
  void DrawPressableShape(IGraphics& g, EVShape shape, const IRECT& bounds, bool pressed, bool mouseOver,
                          bool disabled);
  // The style's drop shadow, for ApplyLayerDropShadow.
  IShadow GetShadow() const;

  // The expanding highlight started by SplashClickActionFunc, while it animates.
  void DrawSplash(IGraphics& g);
  void SetSplashPoint(float x, float y);

protected:
  // Corner radius for a rectangle under the style's roundness.
  float GetRoundedCornerRadius(const IRECT& bounds) const;
  // Text size estimate when no context measures yet.
  IRECT MeasureTextBox(const IText& text, const char* str, const IRECT& within) const;

  IControl* mControl = nullptr;
  IVStyle mStyle;
  bool mLabelInWidget;
  bool mValueInWidget;
  EVShape mShape = EVShape::Rectangle;
  WDL_String mLabelStr;
  WDL_String mValueStr;
  IRECT mWidgetBounds;
  IRECT mLabelBounds;
  IRECT mValueBounds;
  float mSplashX = 0.f;
  float mSplashY = 0.f;
};

} // namespace iplug::igraphics

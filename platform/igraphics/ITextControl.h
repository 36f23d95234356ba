#pragma once

#include "platform/igraphics/IControl.h"
#include "platform/iplug/WDLString.h"

namespace iplug::igraphics
{

// A text on a background colour; ignores the mouse.
class ITextControl : public IControl
{
public:
  ITextControl(const IRECT& bounds, const char* str = "", const IText& text = IText(),
               const IColor& bgColor = COLOR_TRANSPARENT, bool setBoundsBasedOnStr = false);

  void Draw(IGraphics& g) override;
  void OnInit() override;

  // Marks dirty when the text changes.
  virtual void SetStr(const char* str);
  const char* GetStr() const { return mStr.Get(); }
  const IText& GetText() const { return mText; }
  void SetText(const IText& text);
  void SetBoundsBasedOnStr();

protected:
  IText GetPromptText() const override { return mText; }

  WDL_String mStr;
  IText mText;
  IColor mBGColor;
  bool mSetBoundsBasedOnStr;
};

// A text showing a parameter's display value, with the prompt on a click.
class ICaptionControl : public ITextControl
{
public:
  ICaptionControl(const IRECT& bounds, int paramIdx, const IText& text = IText(),
                  const IColor& bgColor = COLOR_TRANSPARENT, bool showParamLabel = true);

  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnResize() override;
  bool GetShowParamLabel() const { return mShowParamLabel; }

protected:
  bool mShowParamLabel;
};

} // namespace iplug::igraphics

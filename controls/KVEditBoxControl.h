#pragma once

#include <string>

#include "controls/KCaptionControl.h"

// A text box: it shows its parameter's display and unit, or, unbound, a free text typed after
// a double-click. Every completed entry goes to the plug-in as kMsgTagEditText with the text,
// NUL-terminated, as data; the entry never changes a parameter. Clicks and drags do nothing.
// User-interface thread only.
class KVEditBoxControl : public KCaptionControl
{
public:
  // flag: the alpha (0 or 1) of the text base's black background.
  KVEditBoxControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const iplug::igraphics::IText& text,
                   const iplug::igraphics::IVStyle& style, bool flag);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  std::string GetTextValue() const { return GetStr(); }

protected:
  // Empties the shared menu object for a menu of the control's own: no items, no numbering.
  void ClearMenu();
  // The bound parameter's display of its current value, then a blank and its unit when shown.
  std::string ParamDisplayWithUnit(const iplug::IParam& param, double value) const;
};

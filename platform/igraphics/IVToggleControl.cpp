/*
 * Sets a toggle's value text to one of two fixed strings instead of the parameter's display text.
 * Each constructor calls UpdateValueStr itself, so the text matches the starting value before the
 * first redraw.
 */
#include "platform/igraphics/IVToggleControl.h"

namespace iplug::igraphics
{

IVToggleControl::IVToggleControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 const char* offText, const char* onText)
: IVSwitchControl(bounds, paramIdx, label, style, true)
, mOffText(offText ? offText : "")
, mOnText(onText ? onText : "")
{
  UpdateValueStr();
}

IVToggleControl::IVToggleControl(const IRECT& bounds, IActionFunction actionFunc, const char* label,
                                 const IVStyle& style, const char* offText, const char* onText, bool initialState)
: IVSwitchControl(bounds, std::move(actionFunc), label, style, 2, true)
, mOffText(offText ? offText : "")
, mOnText(onText ? onText : "")
{
  SetValue(initialState ? 1.0 : 0.0);
  UpdateValueStr();
}

void IVToggleControl::UpdateValueStr()
{
  // Values above 0.5 count as on.
  mValueStr.Set(GetValue() > 0.5 ? mOnText.c_str() : mOffText.c_str());
}

} // namespace iplug::igraphics

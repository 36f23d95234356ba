/*
 * Turns a control's value at valIdx into the text shown for it: two decimals when no parameter
 * backs the control, otherwise the parameter's display string.
 */
#include "platform/igraphics/ValueText.h"

#include <cstdio>

namespace iplug::igraphics
{

std::string ValueText(const IControl& control, int valIdx)
{
  const IParam* param = control.GetParam(valIdx);
  if (!param)
  {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.2f", control.GetValue(valIdx));
    return buffer;
  }
  WDL_String display;
  param->GetDisplay(control.GetValue(valIdx), true, display);
  std::string text = display.Get();
  // The unit label is added only when the parameter has one and no display text names this value,
  // so "Bell" never becomes "Bell Hz".
  if (*param->GetLabel() && !param->GetDisplayText(param->FromNormalized(control.GetValue(valIdx))))
    text += std::string(" ") + param->GetLabel();
  return text;
}

} // namespace iplug::igraphics

/*
 * Declares a two-state switch whose inner value text is offText or onText, defaulting to OFF and
 * ON. Null texts become empty strings, and the action-function constructor can start switched on.
 */
#pragma once

#include <string>

#include "platform/igraphics/IVSwitchControl.h"

namespace iplug::igraphics
{

// A two-state switch showing offText or onText inside the widget.
class IVToggleControl : public IVSwitchControl
{
public:
  IVToggleControl(const IRECT& bounds, int paramIdx = kNoParameter, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, const char* offText = "OFF", const char* onText = "ON");
  IVToggleControl(const IRECT& bounds, IActionFunction actionFunc, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, const char* offText = "OFF", const char* onText = "ON",
                  bool initialState = false);

protected:
  void UpdateValueStr() override;

  std::string mOffText;
  std::string mOnText;
};

} // namespace iplug::igraphics

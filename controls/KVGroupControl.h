#pragma once

#include <array>
#include <string>

#include "controls/KVEditBoxControl.h"

// A group selector on an enumerated parameter: a dark rounded box with the selected group's
// name. A left click lists the groups; another button offers "Edit" to rename the selected one.
// An unnamed group takes the parameter's display text as its name when first drawn. A rename
// goes to the plug-in as kMsgTagSendToGroup with the nine names as data, each NUL-terminated,
// one after the other. Groups beyond the ninth have no name of their own and show the display
// text. User-interface thread only.
class KVGroupControl : public KVEditBoxControl
{
public:
  static constexpr int kNumGroups = 9;

  KVGroupControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const iplug::igraphics::IText& text,
                 const iplug::igraphics::IVStyle& style, bool flag);

  // Indices outside 0..8 are ignored.
  void SetGroupName(int index, const std::string& name);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* menu, int valIdx) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  void PromptUserInput(int valIdx) override;

private:
  // The selected group: the parameter's value truncated, -1 when unbound.
  int CurrentGroup() const;
  static bool HasName(int group) { return group >= 0 && group < kNumGroups; }
  // The group's own name, or the parameter's display text for it.
  std::string GroupText(const iplug::IParam& param, int group) const;

  std::array<std::string, kNumGroups> mGroupNames;
};

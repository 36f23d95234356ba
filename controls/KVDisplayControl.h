#pragma once

#include <string>
#include <vector>

#include "controls/KVEditBoxControl.h"

// A list of instance names: a click lists them, the chosen one becomes the shown text. Nothing
// is sent and no parameter changes. User-interface thread only.
class KVDisplayControl : public KVEditBoxControl
{
public:
  KVDisplayControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const iplug::igraphics::IText& text,
                   const iplug::igraphics::IVStyle& style, bool flag);

  void addInstance(const std::string& name) { mInstances.push_back(name); }
  void clearInstances() { mInstances.clear(); }
  int getNrInstances() const { return static_cast<int>(mInstances.size()); }

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* menu, int valIdx) override;

private:
  std::vector<std::string> mInstances;
};

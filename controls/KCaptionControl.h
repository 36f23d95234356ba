#pragma once

#include <string>
#include <utility>
#include <vector>

#include "controls/KSharedControl.h"
#include "platform/igraphics/IControls.h"

// A boxed value caption bound to one parameter, or to none as a read-out whose text the
// editor sets. It shows the parameter's display text and unit, changes the value by vertical
// dragging, offers text entry on double-click, a menu of display texts in a caller-chosen
// order for enumerated parameters, the default on Alt-click and the shared context menu on
// right-click. User-interface thread only.
class KCaptionControl : public iplug::igraphics::ICaptionControl,
                        public iplug::igraphics::IVectorBase,
                        public KSharedControl
{
public:
  // flag: the alpha (0 or 1) of the text base's black background, which this control never paints.
  KCaptionControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const iplug::igraphics::IText& text,
                  const iplug::igraphics::IVStyle& style, bool flag, const char* label);
  // Unbound; the action runs after a free text entry.
  KCaptionControl(const iplug::igraphics::IRECT& bounds, iplug::igraphics::IActionFunction action,
                  const iplug::igraphics::IText& text, const iplug::igraphics::IVStyle& style, bool flag,
                  const char* label);

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* menu, int valIdx) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  // The enum menu: the bound parameter's display texts, ordered by the recorded positions.
  void PromptUserInput(int valIdx) override;

  // For unbound read-outs; a bound caption shows its parameter's display again at the next draw.
  void SetText(const std::string& text);
  // One pair per display text of the bound enumerated parameter, recorded before the first prompt.
  void SetEnumDisplayOrder(int value, int position);
  bool IsFineControl(const iplug::igraphics::IMouseMod& mod) const;
  void EnableContextMenu(bool enable) { mContextMenuEnabled = enable; }

protected:
  // {value, position}
  std::vector<std::pair<int, int>> mEnumDisplayOrder;

private:
  bool IsBoundEnum() const;
  // The values of the enum menu's entries, in menu order: the pairs by ascending position,
  // leaving out values that have no display text.
  std::vector<int> EnumMenuValues(const iplug::IParam& param) const;
  void ApplyEnumMenuResult(iplug::igraphics::IPopupMenu& menu, int valIdx);
};

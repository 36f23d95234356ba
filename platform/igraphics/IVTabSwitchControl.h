#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/igraphics/IVSwitchControl.h"

namespace iplug::igraphics
{

// A row (or column) of tabs, one per state; the pressed tab is the selected state.
class IVTabSwitchControl : public ISwitchControlBase, public IVectorBase
{
public:
  IVTabSwitchControl(const IRECT& bounds, int paramIdx = kNoParameter,
                     std::initializer_list<const char*> options = {}, const char* label = "",
                     const IVStyle& style = DEFAULT_STYLE, EVShape shape = EVShape::Rectangle,
                     EDirection direction = EDirection::Horizontal);
  IVTabSwitchControl(const IRECT& bounds, IActionFunction actionFunc, std::initializer_list<const char*> options,
                     const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                     EVShape shape = EVShape::Rectangle, EDirection direction = EDirection::Horizontal);

  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  virtual void DrawButton(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver, ETabSegment segment,
                          bool disabled);
  void OnInit() override;
  void OnResize() override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;

  // The first tab containing the point, or -1.
  int GetButtonForPoint(float x, float y) const;
  // The text of a tab, or null when it has none.
  const char* GetTabLabel(int idx) const;

protected:
  // The text style of the tab labels, for this class and its subclasses alike.
  const IText& GetTabText() const { return mStyle.valueText; }

  std::vector<std::string> mTabLabels;
  std::vector<IRECT> mButtons;
  int mMouseOverButton = -1;
  EDirection mDirection;

private:
  IVTabSwitchControl(const IRECT& bounds, int paramIdx, IActionFunction actionFunc,
                     std::initializer_list<const char*> options, const char* label, const IVStyle& style,
                     EVShape shape, EDirection direction);
};

} // namespace iplug::igraphics

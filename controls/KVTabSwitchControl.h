#pragma once

#include <initializer_list>
#include <vector>

#include "platform/igraphics/IControls.h"
#include "platform/igraphics/ILayer.h"

// A tab row whose tabs are re-ordered by drag and drop. A click selects a tab as the stock tab
// switch does; a drag lifts a tab and a release over another tab swaps the two, selects the
// dropped-on position and sends the new order to the plug-in; a release elsewhere drops nothing. mTabOrder maps each tab position
// to the item shown there. User-interface thread only.
class KVTabSwitchControl : public iplug::igraphics::IVTabSwitchControl
{
public:
  KVTabSwitchControl(const iplug::igraphics::IRECT& bounds, iplug::igraphics::IActionFunction action,
                     std::initializer_list<const char*> labels, const char* label,
                     const iplug::igraphics::IVStyle& style, iplug::igraphics::EVShape shape,
                     iplug::igraphics::EDirection direction);
  KVTabSwitchControl(const iplug::igraphics::IRECT& bounds, int paramIdx, std::initializer_list<const char*> labels,
                     const char* label, const iplug::igraphics::IVStyle& style, iplug::igraphics::EVShape shape,
                     iplug::igraphics::EDirection direction);
  ~KVTabSwitchControl() override;

  void OnMouseUp(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const iplug::igraphics::IMouseMod& mod) override;
  void OnResize() override;
  void OnInit() override;
  void DrawWidget(iplug::igraphics::IGraphics& g) override;

  // Entry p: the item shown at tab position p. The editor feed keeps it equal to the module order.
  std::vector<int> mTabOrder;

private:
  // Where the lifted tab shows with the pointer at (x, y).
  iplug::igraphics::IRECT DragRect(float x, float y) const;
  void DrawDraggedTab(iplug::igraphics::IGraphics& g);
  void SendOrder();
  // The item at position p when it names a tab, else -1.
  int ItemAt(int position) const;

  std::vector<iplug::igraphics::ILayerPtr> mTabLayers;
  int mDragIndex = -1;
  iplug::igraphics::IRECT mSavedRECT;
};

/*
 * Adds drag-and-drop re-ordering to the stock tab switch. OnInit sets up the identity order and
 * one layer slot per state. DrawWidget renders each tab into its layer so that DrawDraggedTab can
 * redraw the lifted tab's picture under the pointer. While mDragIndex is set, the control's
 * rectangle grows to cover the drag and OnResize is held off. OnMouseUp restores the saved
 * rectangle, swaps two entries of mTabOrder, selects the target position and sends the order to
 * the plug-in.
 */
#include "controls/KVTabSwitchControl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/igraphics/IGraphics.h"
#include "vocabulary/Modules.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

KVTabSwitchControl::KVTabSwitchControl(const IRECT& bounds, IActionFunction action,
                                       std::initializer_list<const char*> labels, const char* label,
                                       const IVStyle& style, EVShape shape, EDirection direction)
: IVTabSwitchControl(bounds, std::move(action), labels, label, style, shape, direction)
{
}

KVTabSwitchControl::KVTabSwitchControl(const IRECT& bounds, int paramIdx, std::initializer_list<const char*> labels,
                                       const char* label, const IVStyle& style, EVShape shape, EDirection direction)
: IVTabSwitchControl(bounds, paramIdx, labels, label, style, shape, direction)
{
}

KVTabSwitchControl::~KVTabSwitchControl() = default;

void KVTabSwitchControl::OnInit()
{
  IVTabSwitchControl::OnInit();
  // The order starts as the identity, 0, 1, 2 …, with one empty layer slot per state.
  for (int i = 0; i < GetNumStates(); ++i)
  {
    mTabOrder.push_back(i);
    mTabLayers.emplace_back();
  }
}

void KVTabSwitchControl::OnResize()
{
  // The button layout is left alone while a drag has the rectangle grown.
  if (mDragIndex < 0)
    IVTabSwitchControl::OnResize();
}

void KVTabSwitchControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&)
{
  if (mDragIndex < 0)
  {
    // The first drag event picks the tab under the pointer and saves the rectangle before it
    // grows.
    mDragIndex = GetButtonForPoint(x, y);
    mSavedRECT = mRECT;
    // Off any tab, mDragIndex stays −1, so the next drag event tries again and saves the rectangle
    // again.
    if (mDragIndex < 0)
      return;
  }
  // Frames repaint what is dirty: the grown rectangle takes the lifted tab where it goes now.
  SetRECT(mRECT.Union(DragRect(x, y)));
  SetDirty(false);
}

// A release anywhere ends the drag; only one over a tab re-orders.
void KVTabSwitchControl::OnMouseUp(float x, float y, const IMouseMod&)
{
  if (mDragIndex < 0)
    return;
  const int dragged = mDragIndex;
  mDragIndex = -1;
  // The rectangle is restored before hit-testing, so the drop target is found against the tab
  // buttons.
  SetRECT(mSavedRECT);
  const int target = GetButtonForPoint(x, y);
  if (target < 0)
  {
    SetDirty(false);
    return;
  }

  if (target < static_cast<int>(mTabOrder.size()) && dragged < static_cast<int>(mTabOrder.size()))
    std::swap(mTabOrder[target], mTabOrder[dragged]);

  const int n = GetNumStates();
  // Normalised position: target 2 of 5 tabs gives 2/4 = 0.5.
  SetValue(n > 1 ? static_cast<double>(target) / (n - 1) : 0.0);
  SetDirty(true);
  SendOrder();
}

void KVTabSwitchControl::DrawWidget(IGraphics& g)
{
  const int n = GetNumStates();
  // The value is rounded to the nearest position, the inverse of the mapping in OnMouseUp.
  const int selected = static_cast<int>(GetValue() * (n - 1) + 0.5);
  // Only as many positions as all three counts allow, so the indexing below stays in bounds.
  const int positions = std::min({static_cast<int>(mTabOrder.size()), static_cast<int>(mTabLayers.size()), n});

  for (int p = 0; p < positions; ++p)
  {
    const IRECT& r = mButtons[p];
    const int item = ItemAt(p);
    // Each tab is drawn into its own layer, then drawn to the screen, leaving its picture for
    // DrawDraggedTab.
    g.StartLayer(this, r, false);
    const bool disabled = IsDisabled() || (item >= 0 && GetStateDisabled(item));
    const ETabSegment segment = p == 0 ? ETabSegment::Start : (p == n - 1 ? ETabSegment::End : ETabSegment::Mid);
    // Selection, hover and segment shape follow the position; the label and disabled state follow
    // the item shown there.
    DrawButton(g, r, p == selected, p == mMouseOverButton, segment, disabled);
    if (item >= 0 && GetTabLabel(p) && GetTabLabel(item))
      g.DrawText(GetTabText(), GetTabLabel(item), r, &mBlend);
    mTabLayers[p] = g.EndLayer();
    g.DrawLayer(mTabLayers[p]);
  }

  // Drawn last, so the lifted tab lies over the row.
  if (mDragIndex >= 0 && mDragIndex < positions)
    DrawDraggedTab(g);
}

IRECT KVTabSwitchControl::DragRect(float x, float y) const
{
  const IRECT& from = mButtons[mDragIndex];
  const float w = from.W();
  const float h = from.H();
  const float left = x - w / 2.f;
  const float top = y - h / 2.f;
  // Centred on the pointer, with width and height truncated to whole pixels.
  return IRECT(left, top, left + static_cast<int>(w), top + static_cast<int>(h));
}

void KVTabSwitchControl::DrawDraggedTab(IGraphics& g)
{
  float x = 0.f;
  float y = 0.f;
  // Uses the pointer's position at draw time rather than at the last drag event.
  g.GetMouseLocation(x, y);
  const IRECT dragRect = DragRect(x, y);

  SetRECT(mRECT.Union(dragRect));
  if (mTabLayers[mDragIndex])
    g.DrawBitmap(mTabLayers[mDragIndex]->GetBitmap(), dragRect, 0, 0, nullptr);
  // Every control is marked dirty so the places the tab has left get repainted.
  g.SetAllControlsDirty();
}

// The plug-in's chain has one slot per module: any other count has no meaning there.
void KVTabSwitchControl::SendOrder()
{
  if (mTabOrder.size() != kNumModules)
    return;
  auto* delegate = GetDelegate();
  if (!delegate)
    return;
  std::array<int32_t, kNumModules> order{};
  std::copy(mTabOrder.begin(), mTabOrder.end(), order.begin());
  // The size is kNumModules 32-bit integers, one per position, in tab order.
  delegate->SendArbitraryMsgFromUI(kMsgTagModuleOrder, 0, static_cast<int>(sizeof(order)), order.data());
}

int KVTabSwitchControl::ItemAt(int position) const
{
  // Not range-checked here: callers pass positions below the size of mTabOrder.
  const int item = mTabOrder[position];
  return item >= 0 && item < GetNumStates() ? item : -1;
}

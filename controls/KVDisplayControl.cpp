/*
 * Turns a click into a menu of the stored instance names. The shared menu object is refilled on
 * every click, and the chosen entry's text becomes the shown string.
 */
#include "controls/KVDisplayControl.h"

#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

KVDisplayControl::KVDisplayControl(const IRECT& bounds, int paramIdx, const IText& text, const IVStyle& style,
                                   bool flag)
: KVEditBoxControl(bounds, paramIdx, text, style, flag)
{
}

void KVDisplayControl::OnMouseDown(float, float, const IMouseMod&)
{
  IGraphics* ui = GetUI();
  if (!ui)
    return;
  // Emptying first stops the previous click's names from being listed twice.
  ClearMenu();
  const std::string shown = GetStr();
  for (const std::string& name : mInstances)
    mSharedMenu.AddItem(
      new IPopupMenu::Item(name.c_str(), name == shown ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags));
  ui->CreatePopupMenu(*this, mSharedMenu, mRECT, kNoValIdx);
}

void KVDisplayControl::OnPopupMenuSelection(IPopupMenu* menu, int)
{
  if (!menu)
    return;
  const IPopupMenu::Item* chosen = menu->GetChosenItem();
  // A selection without a chosen item empties the text, while a null menu (a dismissal) leaves it
  // as it was.
  SetStr(chosen ? chosen->GetText() : "");
  SetDirty(false);
}

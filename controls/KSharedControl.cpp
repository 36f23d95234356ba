/*
 * A mix-in holding two toggles reached by a right-click menu. OpenSharedMenu builds and shows the
 * menu. OnPopupMenuSelection flips the chosen toggle and sends the new state to the delegate, and
 * the light colour shows the state. mMenuActive marks that the open menu is this one, and any
 * selection clears it.
 */
#include "controls/KSharedControl.h"

#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
// Arguments are alpha, red, green, blue, so the off light is fully transparent.
const IColor kLightOff(0, 0, 0, 0);
const IColor kLightGroup(255, 255, 205, 67);
const IColor kLightAll(255, 67, 205, 255);
constexpr float kLightRadius = 5.f;

void SendState(IControl& control, int msgTag, bool state)
{
  if (auto* delegate = control.GetDelegate())
  {
    const unsigned char byte = state ? 1 : 0;
    // The message carries the control's first parameter index and one byte: 1 for on, 0 for off.
    delegate->SendArbitraryMsgFromUI(msgTag, control.GetParamIdx(0), 1, &byte);
  }
}
} // namespace

void KSharedControl::CreatePopupMenu()
{
  mMenuActive = true;
  mSharedMenu.Clear();
  mSharedMenu.SetPrefix(0);
  mSharedMenu.SetMultiCheck(false);
  mSharedMenu.AddItem("Send to group", -1, mSendToGroup ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  mSharedMenu.AddItem("Send to all", -1, mSendToAll ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
}

void KSharedControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx, IControl* control)
{
  const bool wasActive = mMenuActive;
  // The flag is cleared before the early return, so a stale value cannot misroute the next menu.
  mMenuActive = false;
  if (!menu || !control)
    return;

  if (!wasActive)
  {
    ApplyFrameworkMenuResult(*control, menu, valIdx);
    return;
  }

  // The indices follow the order of CreatePopupMenu: 0 is group and 1 is all. A dismissed menu's
  // -1 falls to default and only gets a redraw.
  switch (menu->GetChosenItemIdx())
  {
  case 0:
    mSendToGroup = !mSendToGroup;
    SendState(*control, kMsgTagSendToGroup, mSendToGroup);
    break;
  case 1:
    mSendToAll = !mSendToAll;
    SendState(*control, kMsgTagSendToAll, mSendToAll);
    break;
  default:
    break;
  }
  control->SetDirty(false);
}

void KSharedControl::DrawLights(IGraphics& g, int x, int y)
{
  g.FillCircle(LightColor(), static_cast<float>(x), static_cast<float>(y), kLightRadius, nullptr);
}

void KSharedControl::OpenSharedMenu(IControl& owner, float x, float y)
{
  IGraphics* ui = owner.GetUI();
  if (!mContextMenuEnabled || !ui)
    return;
  CreatePopupMenu();
  const IRECT& r = owner.GetRECT();
  // The menu is anchored to a rectangle the size of the control whose bottom-left corner is the
  // click. For example, a click at (100,200) on a 50 x 30 control gives (100,170,150,200).
  ui->CreatePopupMenu(owner, mSharedMenu, IRECT(x, y - r.H(), x + r.W(), y), -1);
}

void KSharedControl::ApplyFrameworkMenuResult(IControl& control, IPopupMenu* menu, int valIdx)
{
  const bool applies = menu && menu->GetChosenItemIdx() >= 0 && control.GetParam(valIdx);
  control.IControl::OnPopupMenuSelection(menu, valIdx);
  // When nothing applies, SetDirty(true) still redraws the control and runs its action.
  if (!applies)
    control.SetDirty(true);
}

IColor KSharedControl::LightColor() const
{
  // Send to all outranks send to group when both are set.
  if (mSendToAll)
    return kLightAll;
  return mSendToGroup ? kLightGroup : kLightOff;
}

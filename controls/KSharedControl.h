#pragma once

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IPopupMenu.h"

// A mix-in for controls that offer the right-click menu "Send to group" / "Send to all".
// Each entry toggles a state, tells the plug-in through an arbitrary message (one byte: the
// new state) and shows in a small indicator light. The owning control passes itself in,
// so the mix-in has no virtual operations and no base. User-interface thread only.
class KSharedControl
{
public:
  // Rebuilds mSharedMenu as the context menu, its entries checked by the current states.
  void CreatePopupMenu();

  // The owning control's menu-result handler: a result of the context menu toggles a state;
  // any other menu's result goes to the framework's handling. A null result is a dismissal.
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* menu, int valIdx, iplug::igraphics::IControl* control);

  // Indicator light of radius 5 centred at (x, y), drawn without blend.
  void DrawLights(iplug::igraphics::IGraphics& g, int x, int y);

protected:
  // Builds the context menu and shows it with its bottom-left corner at the mouse point.
  void OpenSharedMenu(iplug::igraphics::IControl& owner, float x, float y);

  // The framework's handling of a menu result that is not the context menu's. The framework
  // already marks the control dirty with its action when it applies a chosen entry, so the
  // control is marked here only when nothing was applied: the action runs once either way.
  static void ApplyFrameworkMenuResult(iplug::igraphics::IControl& control, iplug::igraphics::IPopupMenu* menu,
                                       int valIdx);

  iplug::igraphics::IColor LightColor() const;

  bool mContextMenuEnabled = true;
  iplug::igraphics::IPopupMenu mSharedMenu;
  bool mMenuActive = false;
  bool mSendToGroup = false;
  bool mSendToAll = false;
};

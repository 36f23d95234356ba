#pragma once

#include <string>
#include <vector>

#include "KitControlHarness.h"

// What the shared context menu shows and sends, as seen from outside a control.
namespace kl::test::sharedMenu
{
const iplug::igraphics::IColor kAmber(255, 255, 205, 67);
const iplug::igraphics::IColor kLightBlue(255, 67, 205, 255);

inline std::vector<std::string> pendingTexts(const KitScene& scene)
{
  std::vector<std::string> texts;
  if (const iplug::igraphics::IPopupMenu* menu = scene.mGraphics.GetPendingPopupMenu())
    for (int i = 0; i < menu->NItems(); ++i)
      texts.emplace_back(menu->GetItemText(i));
  return texts;
}

inline void rightClick(KitScene& scene, float x, float y)
{
  const iplug::igraphics::IMouseMod right(false, true);
  scene.mGraphics.OnMouseDown(x, y, right);
  scene.mGraphics.OnMouseUp(x, y, right);
}
} // namespace kl::test::sharedMenu

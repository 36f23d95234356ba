/*
 * Switches which module page is visible from the tab control. The tab action sends the selected
 * position to the plug-in, then calls ShowSelectedPage. ShowSelectedPage hides every page group,
 * shows the group of the module at that position in tabs.mTabOrder, and finally applies the SYNC
 * parameter to that page's time controls. With an empty order the equaliser page shows.
 */
#include "editor/ModuleTabs.h"

#include <initializer_list>

#include "controls/KVTabSwitchControl.h"
#include "platform/iplug/IParam.h"
#include "vocabulary/Modules.h"
#include "vocabulary/Parameters.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
void ShowTagged(IGraphics& ui, std::initializer_list<int> tags, bool show)
{
  // Tags with no control are skipped.
  for (const int tag : tags)
    if (IControl* control = ui.GetControlWithTag(tag))
      control->Hide(!show);
}

void ShowGroup(IGraphics& ui, const char* group, bool show)
{
  ui.ForControlInGroup(group, [show](IControl* control) { control->Hide(!show); });
}

int SelectedPosition(const KVTabSwitchControl& tabs)
{
  // Turns the normalised value into the nearest state index. For example, with 5 states a value of
  // 0.75 gives 4*0.75+0.5=3.5, which truncates to 3.
  return static_cast<int>((tabs.GetNumStates() - 1) * tabs.GetValue() + 0.5);
}
} // namespace

void ModuleTabsAction(IControl* pCaller)
{
  SplashClickActionFunc(pCaller);

  auto* tabs = static_cast<KVTabSwitchControl*>(pCaller);
  pCaller->GetDelegate()->SendArbitraryMsgFromUI(kMsgTagSelectedTab, SelectedPosition(*tabs), 0, nullptr);
  ShowSelectedPage(*tabs);
}

void ShowSelectedPage(KVTabSwitchControl& tabs)
{
  IGraphics* ui = tabs.GetUI();
  // Every page is hidden first, so no earlier page stays visible.
  for (const char* group : kModulePageGroups)
    ShowGroup(*ui, group, false);

  const std::vector<int>& order = tabs.mTabOrder;
  if (order.empty())
  {
    ShowGroup(*ui, kPageGroupEqualizer, true);
    return;
  }
  // A position or a module id from outside may lie out of range: then no page shows.
  const int position = SelectedPosition(tabs);
  if (position < 0 || position >= static_cast<int>(order.size()))
    return;
  const int module = order[static_cast<std::size_t>(position)];
  if (module < 0 || module >= kNumModules)
    return;
  ShowGroup(*ui, kModulePageGroups[module], true);
  // Both sets of time controls belong to the page: the frame after a tab click must not show both.
  if (const iplug::IParam* sync = tabs.GetDelegate()->GetParam(kParamSyncTimes))
    ShowTimeControls(*ui, module, sync->Value() != 0.0);
}

void ShowTimeControls(IGraphics& ui, int module, bool sync)
{
  // Modules other than the compressor and limiter have no time controls, so nothing changes for
  // them.
  if (module == kModuleCompressor)
  {
    ShowTagged(ui, {kCtrlTagCompAttackSync, kCtrlTagCompAttackMod, kCtrlTagCompReleaseSync, kCtrlTagCompReleaseMod},
               sync);
    ShowTagged(ui, {kCtrlTagCompAttackMs, kCtrlTagCompReleaseMs}, !sync);
  }
  else if (module == kModuleLimiter)
  {
    ShowTagged(ui, {kCtrlTagLimitReleaseSync}, sync);
    ShowTagged(ui, {kCtrlTagLimitReleaseMs}, !sync);
  }
}

#include "editor/ModuleTabs.h"

#include "controls/KVTabSwitchControl.h"
#include "vocabulary/Modules.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

void ModuleTabsAction(IControl* pCaller)
{
  SplashClickActionFunc(pCaller);

  auto* tabs = static_cast<KVTabSwitchControl*>(pCaller);
  const int n = tabs->GetNumStates();
  const int position = static_cast<int>((n - 1) * tabs->GetValue() + 0.5);
  pCaller->GetDelegate()->SendArbitraryMsgFromUI(kMsgTagSelectedTab, position, 0, nullptr);

  IGraphics* ui = pCaller->GetUI();
  for (const char* group : kModulePageGroups)
    ui->ForControlInGroup(group, [](IControl* control) { control->Hide(true); });

  const std::vector<int>& order = tabs->mTabOrder;
  if (order.empty())
  {
    ui->ForControlInGroup(kPageGroupEqualizer, [](IControl* control) { control->Hide(false); });
    return;
  }
  // A position or a module id from outside may lie out of range: then no page shows.
  if (position < 0 || position >= static_cast<int>(order.size()))
    return;
  const int module = order[static_cast<std::size_t>(position)];
  if (module < 0 || module >= kNumModules)
    return;
  ui->ForControlInGroup(kModulePageGroups[module], [](IControl* control) { control->Hide(false); });
}

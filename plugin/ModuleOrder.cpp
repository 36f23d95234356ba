#include "plugin/ModuleOrder.h"

#include "plugin/KestroLumenfold.h"

std::optional<ModuleOrder> MakeModuleOrder(const std::array<int32_t, kNumModules>& ids)
{
  std::array<bool, kNumModules> seen{};
  ModuleOrder order{};
  for (std::size_t slot = 0; slot < ids.size(); ++slot)
  {
    const int32_t id = ids[slot];
    if (id < 0 || id >= kNumModules || seen[static_cast<std::size_t>(id)])
      return std::nullopt;
    seen[static_cast<std::size_t>(id)] = true;
    order[slot] = static_cast<EModule>(id);
  }
  return order;
}

ModuleOrder KestroLumenfold::GetModuleOrder() const
{
  ModuleOrder order{};
  for (std::size_t slot = 0; slot < order.size(); ++slot)
    order[slot] = mModulesOrder[slot].load();
  return order;
}

void KestroLumenfold::SetModuleOrder(const ModuleOrder& order)
{
  for (std::size_t slot = 0; slot < order.size(); ++slot)
    mModulesOrder[slot].store(order[slot]);
}

#include "plugin/ModuleOrder.h"

#include <atomic>
#include <thread>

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

// A sequence lock: readers never take the writers' mutex. The audio thread reads once and keeps
// its last order when a write overlapped; other readers read again.
bool KestroLumenfold::TryGetModuleOrder(ModuleOrder& order) const
{
  const uint32_t before = mModulesOrderVersion.load(std::memory_order_acquire);
  ModuleOrder read{};
  for (std::size_t slot = 0; slot < read.size(); ++slot)
    read[slot] = mModulesOrder[slot].load(std::memory_order_acquire);
  if (before % 2 != 0 || mModulesOrderVersion.load(std::memory_order_relaxed) != before)
    return false;
  order = read;
  return true;
}

ModuleOrder KestroLumenfold::GetModuleOrder() const
{
  ModuleOrder order{};
  while (!TryGetModuleOrder(order))
    std::this_thread::yield();
  return order;
}

void KestroLumenfold::SetModuleOrder(const ModuleOrder& order)
{
  const std::lock_guard<std::mutex> writer(mModulesOrderWriters);
  mModulesOrderVersion.fetch_add(1, std::memory_order_relaxed);
  // Release: a reader that sees any new entry also sees the odd version before it.
  for (std::size_t slot = 0; slot < order.size(); ++slot)
    mModulesOrder[slot].store(order[slot], std::memory_order_release);
  mModulesOrderVersion.fetch_add(1, std::memory_order_release);
}

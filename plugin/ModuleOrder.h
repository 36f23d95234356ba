#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "vocabulary/Modules.h"

// The module of each chain slot.
using ModuleOrder = std::array<EModule, kNumModules>;

// Orders come from outside (editor messages, state documents); only one that names every
// module exactly once is a module order.
std::optional<ModuleOrder> MakeModuleOrder(const std::array<int32_t, kNumModules>& ids);

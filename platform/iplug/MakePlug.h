#pragma once

#include "platform/iplug/Config.h"

namespace iplug
{

class IPlugHeadless;

// Defined by the plug-in: every format entry constructs the plug-in through it.
IPlugHeadless* MakePlug(const InstanceInfo& info);

} // namespace iplug

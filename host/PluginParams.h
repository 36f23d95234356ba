#pragma once

#include "host/ParamDescription.h"
#include "platform/iplug/IHostedPlugin.h"

#include <vector>

namespace kl::host
{

std::vector<ParamDescription> describeParams(const iplug::IHostedPlugin& plugin);

// A value in the parameter's own units as the normalised value a host automates with.
double normalizedValue(const iplug::IHostedPlugin& plugin, int paramIdx, double value);

} // namespace kl::host

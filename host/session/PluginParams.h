#pragma once

#include "host/session/ParamDescription.h"
#include "platform/iplug/IHostedPlugin.h"

#include <vector>

namespace kl::host
{

ParamDescription describeParam(const iplug::IParam& param, int paramIdx);
std::vector<ParamDescription> describeParams(const iplug::IHostedPlugin& plugin);

// A value in the parameter's own units as the normalised value a host automates with.
double normalizedValue(const iplug::IHostedPlugin& plugin, int paramIdx, double value);
// The value the parameter takes when automated to that value: stepped parameters round it.
double appliedValue(const iplug::IHostedPlugin& plugin, int paramIdx, double value);

} // namespace kl::host

#pragma once

#include "host/ParamDescription.h"
#include "platform/iplug/IHostedPlugin.h"

#include <vector>

namespace kl::host
{

std::vector<ParamDescription> describeParams(const iplug::IHostedPlugin& plugin);

// Sends a value in the parameter's own units as the normalised automation value a host sends.
void setParamValue(iplug::IHostedPlugin& plugin, int paramIdx, double value);

} // namespace kl::host

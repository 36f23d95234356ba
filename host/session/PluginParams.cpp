/*
 * Builds ParamDescriptions from the plug-in's IParam objects and converts values through them.
 * paramAt throws HostError when the plug-in gives no parameter for an index, so every function
 * here either works on a real parameter or throws. describeParams walks the indices from 0 to
 * HostNumParams() - 1, so each description's index equals its position in the vector that is
 * returned.
 */
#include "host/session/PluginParams.h"

#include "host/common/HostError.h"
#include "platform/iplug/EnteredValue.h"
#include "platform/iplug/IParam.h"

#include <cstdio>

namespace kl::host
{

namespace
{

// Linear shapes are named "linear"; any other shape is named by its exponent, so 2 gives "power 2"
// and 0.5 gives "power 0.5". snprintf truncates to fit the 32 bytes.
std::string shapeName(const iplug::IParam::Shape& shape)
{
  if (shape.GetID() == iplug::IParam::kShapeLinear)
    return "linear";
  char text[32];
  std::snprintf(text, sizeof text, "power %g", shape.GetExponent());
  return text;
}

const iplug::IParam& paramAt(const iplug::IHostedPlugin& plugin, int paramIdx)
{
  const iplug::IParam* param = plugin.HostGetParam(paramIdx);
  if (!param)
    throw HostError("the plug-in has no parameter " + std::to_string(paramIdx));
  return *param;
}

} // namespace

ParamDescription describeParam(const iplug::IParam& param, int paramIdx)
{
  ParamDescription description;
  description.index = paramIdx;
  description.name = param.GetName();
  description.min = param.GetMin();
  description.max = param.GetMax();
  description.defaultValue = param.GetDefault();
  description.step = param.GetStep();
  description.stepped = param.GetStepped();
  description.unit = param.GetLabel();
  description.shape = shapeName(param.GetShape());
  // The display texts come from iplug::DisplayTextsOf, the same list parseParamValue accepts typed
  // texts from.
  description.displayTexts = iplug::DisplayTextsOf(param);
  return description;
}

std::vector<ParamDescription> describeParams(const iplug::IHostedPlugin& plugin)
{
  std::vector<ParamDescription> params;
  for (int i = 0; i < plugin.HostNumParams(); ++i)
    params.push_back(describeParam(paramAt(plugin, i), i));
  return params;
}

double normalizedValue(const iplug::IHostedPlugin& plugin, int paramIdx, double value)
{
  // The parameter's own conversion is used, so the plug-in's shape applies when mapping to the 0
  // to 1 range.
  return paramAt(plugin, paramIdx).ToNormalized(value);
}

double appliedValue(const iplug::IHostedPlugin& plugin, int paramIdx, double value)
{
  // This is the value the summary reports, taken from the parameter's Constrain.
  return paramAt(plugin, paramIdx).Constrain(value);
}

} // namespace kl::host

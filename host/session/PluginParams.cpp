#include "host/session/PluginParams.h"

#include "host/common/HostError.h"
#include "platform/iplug/IParam.h"

#include <cstdio>

namespace kl::host
{

namespace
{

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

std::vector<ParamDescription> describeParams(const iplug::IHostedPlugin& plugin)
{
  std::vector<ParamDescription> params;
  for (int i = 0; i < plugin.HostNumParams(); ++i)
  {
    const iplug::IParam& param = paramAt(plugin, i);
    ParamDescription description;
    description.index = i;
    description.name = param.GetName();
    description.min = param.GetMin();
    description.max = param.GetMax();
    description.defaultValue = param.GetDefault();
    description.step = param.GetStep();
    description.stepped = param.GetStepped();
    description.unit = param.GetLabel();
    description.shape = shapeName(param.GetShape());
    for (int t = 0; t < param.NDisplayTexts(); ++t)
    {
      double value = 0.0;
      const char* text = param.GetDisplayTextAtIdx(t, &value);
      description.displayTexts.push_back({value, text ? text : ""});
    }
    params.push_back(std::move(description));
  }
  return params;
}

double normalizedValue(const iplug::IHostedPlugin& plugin, int paramIdx, double value)
{
  return paramAt(plugin, paramIdx).ToNormalized(value);
}

double appliedValue(const iplug::IHostedPlugin& plugin, int paramIdx, double value)
{
  return paramAt(plugin, paramIdx).Constrain(value);
}

} // namespace kl::host

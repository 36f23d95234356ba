#include "plugin/StateDocument.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "plugin/Identity.h"

namespace
{
using nlohmann::json;

// A value that JSON cannot carry would be written as null and could not be read back.
double WritableValue(const iplug::IParam& param)
{
  const double value = param.Value();
  return std::isfinite(value) ? value : param.GetDefault();
}

// Element i normally belongs to parameter i. Two parameters share a name, so only when element
// and parameter disagree (a document from a build with other parameters) does the name decide,
// and then it sets every parameter that bears it.
std::vector<int> TargetsOf(const std::string& name, int elementIdx, const iplug::IPluginBase& plug)
{
  if (const iplug::IParam* param = plug.GetParam(elementIdx); param && name == param->GetName())
    return {elementIdx};
  std::vector<int> targets;
  for (int i = 0; i < plug.NParams(); ++i)
  {
    if (name == plug.GetParam(i)->GetName())
      targets.push_back(i);
  }
  return targets;
}

bool ReadParams(const json& doc, const iplug::IPluginBase& plug, StateRestore& restore)
{
  const auto params = doc.find("params");
  if (params == doc.end() || params->is_null() || (params->is_object() && params->empty()))
    return true;
  if (!params->is_array())
    return false;

  for (std::size_t i = 0; i < params->size(); ++i)
  {
    const json& element = (*params)[i];
    if (!element.is_object())
      return false;
    const auto name = element.find("name");
    if (name == element.end() || !name->is_string())
      return false;
    const std::vector<int> targets = TargetsOf(name->get_ref<const std::string&>(), static_cast<int>(i), plug);
    if (targets.empty())
      continue;
    const auto value = element.find("value");
    if (value == element.end() || !value->is_number())
      return false;
    for (const int target : targets)
      restore.values.emplace_back(target, value->get<double>());
  }
  return true;
}

std::optional<ModuleOrder> ReadModuleOrder(const json& doc)
{
  const auto entries = doc.find("modulesOrder");
  if (entries == doc.end() || !entries->is_array() || entries->size() < kNumModules)
    return std::nullopt;

  std::array<int32_t, kNumModules> ids{};
  for (std::size_t slot = 0; slot < ids.size(); ++slot)
  {
    const json& entry = (*entries)[slot];
    if (!entry.is_number())
      return std::nullopt;
    // Checked before truncating: a huge number has no int.
    const double id = entry.get<double>();
    if (!(id > -1.0 && id < kNumModules))
      return std::nullopt;
    ids[slot] = static_cast<int32_t>(id);
  }
  return MakeModuleOrder(ids);
}
} // namespace

// Written one value at a time, keys in order: a document held whole frees its arrays through a
// stack it allocates, which memory that ran out cannot give, and the program would abort.
std::string WriteStateDocument(const iplug::IPluginBase& plug, const ModuleOrder& order)
{
  const auto text = [](const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); };
  std::string doc = "{\"modulesOrder\":[";
  for (std::size_t slot = 0; slot < order.size(); ++slot)
    doc.append(slot == 0 ? "" : ",").append(std::to_string(static_cast<int>(order[slot])));
  doc.append("],\"params\":[");
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const iplug::IParam& param = *plug.GetParam(i);
    doc.append(i == 0 ? "" : ",").append("{\"name\":").append(text(param.GetName()));
    doc.append(",\"value\":").append(text(WritableValue(param))).append("}");
  }
  doc.append("],\"version\":").append(text(identity::kVersionString)).append("}");
  return doc;
}

std::optional<StateRestore> ReadStateDocument(std::string_view text, const iplug::IPluginBase& plug)
{
  json doc;
  try
  {
    doc = json::parse(text);
  }
  catch (const json::exception&)
  {
    return std::nullopt;
  }
  if (!doc.is_object())
    return std::nullopt;

  StateRestore restore;
  if (!ReadParams(doc, plug, restore))
    return std::nullopt;
  const std::optional<ModuleOrder> order = ReadModuleOrder(doc);
  if (!order)
    return std::nullopt;
  restore.order = *order;
  return restore;
}

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/iplug/IPluginBase.h"
#include "plugin/ModuleOrder.h"

// The plug-in's state as one compact JSON document: every parameter by name and value, the
// module order and a version string.

// What a valid document restores: (parameter index, value) in the order they are to be set
// (each parameter constrains its value when set), and the module order.
struct StateRestore
{
  std::vector<std::pair<int, double>> values;
  ModuleOrder order{};
};

std::string WriteStateDocument(const iplug::IPluginBase& plug, const ModuleOrder& order);

// Reads the whole document before anything is set, so a damaged one restores nothing: nothing
// is returned for text that is not JSON, has a wrong type anywhere it is read, or lacks a module
// order naming every module once. Unknown names, extra keys and the version are not checked.
std::optional<StateRestore> ReadStateDocument(std::string_view text, const iplug::IPluginBase& plug);

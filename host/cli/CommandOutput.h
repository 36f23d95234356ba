/*
 * Declares each report in two shapes: a JSON value that the caller dumps with --json, and a text
 * form written straight to a stream. The reports are the parameter list and a render's summary.
 */
#pragma once

#include "host/session/ParamDescription.h"
#include "host/session/Render.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <vector>

namespace kl::host
{

// Nested keys joined with dots, one "key: value" line each.
void printFlattened(std::ostream& out, const nlohmann::ordered_json& value, const std::string& prefix = "");

nlohmann::ordered_json paramsJson(const std::vector<ParamDescription>& params);
void printParamsTable(std::ostream& out, const std::vector<ParamDescription>& params);

nlohmann::ordered_json renderJson(const RenderOptions& options, const RenderSummary& summary);
void printRenderSummary(std::ostream& out, const RenderOptions& options, const RenderSummary& summary);

} // namespace kl::host

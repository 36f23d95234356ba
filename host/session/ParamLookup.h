#pragma once

#include "host/session/ParamDescription.h"

#include <string>
#include <string_view>
#include <vector>

namespace kl::host
{

// Finds a parameter by its index ("68") or its name ("Comp. Ratio", any case). Throws UsageError for
// an unknown name (suggesting the closest), an index out of range, or a name that parameters share.
const ParamDescription& resolveParam(const std::vector<ParamDescription>& params, std::string_view key);

// The value a typed text names by the editor's rule (iplug::EnteredValue): a number in the
// parameter's own units, optionally followed by its unit ("4.5", "-3 dB"), or one of its display
// texts ("Bell", "on", "1/16"). Throws UsageError when the text is neither, or when the value lies
// outside the parameter's range.
double parseParamValue(const ParamDescription& param, std::string_view text);

// The name closest to the given one by edit distance, ignoring case; empty when there are no names.
std::string closestName(const std::vector<ParamDescription>& params, std::string_view name);

} // namespace kl::host

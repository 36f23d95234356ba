#pragma once

#include <optional>
#include <string_view>

#include "platform/iplug/IParam.h"

namespace iplug::igraphics
{

// The value a typed text names for a parameter: one of its display texts, or a number in its
// unit, optionally followed by its unit label ("2000 Hz", "-3 dB"). Nothing for any other
// text: a trailing word, a comma, a unit prefix or a non-finite number name no value.
std::optional<double> EnteredValue(const IParam& param, std::string_view text);

} // namespace iplug::igraphics

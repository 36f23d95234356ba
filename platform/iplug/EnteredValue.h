#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/iplug/IParam.h"

namespace iplug
{

// A text that stands for one exact value of a parameter ("Bell", "on", "1/16").
struct DisplayText
{
  double value = 0.0;
  std::string text;
};

// The parameter's display texts, in the order they were set.
std::vector<DisplayText> DisplayTextsOf(const IParam& param);

// The value a typed text names for a parameter with the given unit label and display texts: one
// of the display texts (ignoring case when none matches exactly), or a number in the unit,
// optionally followed by the unit label in any case ("2000 Hz", "-3 dB"); blanks around either
// count for nothing. Nothing for any other text: a trailing word, a comma, a unit prefix, a
// doubled sign or a non-finite number name no value. The value may lie outside the range.
std::optional<double> EnteredValue(std::string_view text, std::string_view unit, const std::vector<DisplayText>& displayTexts);
// The same with the parameter's own unit label and display texts.
std::optional<double> EnteredValue(const IParam& param, std::string_view text);

} // namespace iplug

#include "platform/igraphics/EnteredValue.h"

#include <charconv>
#include <cmath>
#include <string>

namespace iplug::igraphics
{

namespace
{

std::string_view Trimmed(std::string_view text)
{
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i]))
      return false;
  return true;
}

} // namespace

std::optional<double> EnteredValue(const IParam& param, std::string_view text)
{
  text = Trimmed(text);
  double value = 0.0;
  if (param.MapDisplayText(std::string(text).c_str(), &value))
    return value;

  // from_chars reads a leading minus but no plus.
  std::string_view number = text;
  if (number.size() > 1 && number.front() == '+' && number[1] != '-')
    number.remove_prefix(1);
  const char* const end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  if (error != std::errc() || !std::isfinite(value))
    return std::nullopt;
  const std::string_view unit = Trimmed(std::string_view(stop, static_cast<std::size_t>(end - stop)));
  if (!unit.empty() && !SameIgnoringCase(unit, param.GetLabel()))
    return std::nullopt;
  return value;
}

} // namespace iplug::igraphics

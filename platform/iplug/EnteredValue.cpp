/*
 * Reads what a user types for a parameter. The trimmed text is first matched against the
 * parameter's display texts, with an exact match tried before a case-blind one. Otherwise it is
 * read as a number, optionally followed by the unit label.
 */
#include "platform/iplug/EnteredValue.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace iplug
{

namespace
{

std::string_view Trimmed(std::string_view text)
{
  constexpr std::string_view kBlanks = " \t";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  // The last non-blank cannot be npos here, because a first one was found.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
  // Only ASCII letters are folded; any other byte, including those of UTF-8, must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i]))
      return false;
  return true;
}

const DisplayText* FindDisplayText(const std::vector<DisplayText>& displayTexts, std::string_view text)
{
  for (const DisplayText& entry : displayTexts)
    if (entry.text == text)
      return &entry;
  // Running a second pass lets an exact match win over "Off" when both "Off" and "off" are display
  // texts.
  for (const DisplayText& entry : displayTexts)
    if (SameIgnoringCase(entry.text, text))
      return &entry;
  return nullptr;
}

} // namespace

std::optional<double> EnteredValue(std::string_view text, std::string_view unit, const std::vector<DisplayText>& displayTexts)
{
  text = Trimmed(text);
  if (const DisplayText* entry = FindDisplayText(displayTexts, text))
    return entry->value;

  // from_chars reads a leading minus but no plus.
  std::string_view number = text;
  // A plus is dropped only when it is not followed by a minus, so "+-3" still fails, and a lone
  // "+" reaches from_chars and fails there.
  if (number.size() > 1 && number.front() == '+' && number[1] != '-')
    number.remove_prefix(1);
  const char* const end = number.data() + number.size();
  double value = 0.0;
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  // from_chars accepts "inf" and "nan", which isfinite rejects. A number beyond double's range
  // comes back as an error.
  if (error != std::errc() || !std::isfinite(value))
    return std::nullopt;
  // With unit "Hz", "2000Hz" and "2000 hz" both pass. With an empty unit, any trailing text fails.
  const std::string_view typedUnit = Trimmed(std::string_view(stop, static_cast<std::size_t>(end - stop)));
  if (!typedUnit.empty() && !SameIgnoringCase(typedUnit, unit))
    return std::nullopt;
  return value;
}

std::vector<DisplayText> DisplayTextsOf(const IParam& param)
{
  std::vector<DisplayText> displayTexts;
  for (int i = 0; i < param.NDisplayTexts(); ++i)
  {
    DisplayText entry;
    entry.text = param.GetDisplayTextAtIdx(i, &entry.value);
    displayTexts.push_back(std::move(entry));
  }
  return displayTexts;
}

std::optional<double> EnteredValue(const IParam& param, std::string_view text)
{
  // The display texts are rebuilt on every call.
  return EnteredValue(text, param.GetLabel(), DisplayTextsOf(param));
}

} // namespace iplug

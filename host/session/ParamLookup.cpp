/*
 * Turns a parameter key and value text from the command line or a settings file into a
 * ParamDescription and a value, throwing UsageError with a message that says what would have been
 * accepted. resolveParam tries the key as an index first, then as an exact name, then as a name in
 * any case; a shared name or an unknown one throws, the latter with a suggestion from closestName.
 * parseParamValue leaves the parsing to iplug::EnteredValue, then checks the range. Its refusal
 * message stays within kMessageBytes by shortening the list of display texts.
 */
#include "host/session/ParamLookup.h"

#include "host/common/HostError.h"
#include "host/common/NumberText.h"
#include "platform/iplug/EnteredValue.h"
#include "platform/iplug/MessageText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>

namespace kl::host
{

namespace
{

// These messages may follow a file's name and a line number; with them, the line stays under 400
// bytes.
constexpr size_t kMessageBytes = 240;

// Passing both ranges to std::equal makes texts of different lengths unequal. The unsigned char
// cast is needed because std::tolower is undefined for negative char values.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Levenshtein distance kept in one row: row[j] is the distance from a's first i characters to b's
// first j, and diagonal holds the previous row's row[j-1]. For "Mix" and "mx" the rows end as
// [1,0,1], [2,1,1], [3,2,1], giving 1 (the dropped "i").
size_t editDistanceIgnoringCase(std::string_view a, std::string_view b)
{
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
  {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j)
    {
      const size_t above = row[j];
      // Each character is compared as a one-character view, so case is ignored the same way as in
      // whole-name matches.
      const bool same = equalIgnoringCase(a.substr(i - 1, 1), b.substr(j - 1, 1));
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The whole text must be the number: "68" gives 68, while "68k", " 68" and "+68" give nothing, so
// resolveParam tries them as names.
std::optional<long long> parseInteger(std::string_view text)
{
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// Gives the quoted name followed by "(parameter 3)", or just "parameter 3" for an unnamed
// parameter.
std::string paramLabel(const ParamDescription& param)
{
  const std::string index = "parameter " + std::to_string(param.index);
  return param.name.empty() ? index : iplug::QuotedForMessage(param.name) + " (" + index + ")";
}

// The display texts in at most room bytes: as many as fit, then how many there are in all.
std::string displayTextsWithin(const std::vector<DisplayText>& texts, size_t room)
{
  std::string all;
  for (const DisplayText& entry : texts)
    all += (all.empty() ? "" : ", ") + iplug::QuotedForMessage(entry.text);
  if (all.size() <= room)
    return all;
  // With 12 texts this tail is 43 bytes, so with room 60 only the first entries whose quoted forms
  // plus ", " add up to at most 17 bytes are shown.
  const std::string rest = "... (" + std::to_string(texts.size()) + " in all, see kestrolumenfold params)";
  std::string shown;
  for (const DisplayText& entry : texts)
  {
    const std::string next = iplug::QuotedForMessage(entry.text) + ", ";
    if (shown.size() + next.size() + rest.size() > room)
      break;
    shown += next;
  }
  return shown + rest;
}

// Whatever room is left after the number part goes to the display texts; it is zero when the
// number part already uses it all.
std::string describeAccepted(const ParamDescription& param, size_t room)
{
  std::string accepted = "a number from " + numberText(param.min) + " to " + numberText(param.max);
  if (!param.unit.empty())
    accepted += " (optionally followed by " + iplug::QuotedForMessage(param.unit) + ")";
  if (!param.displayTexts.empty())
  {
    accepted += " or one of ";
    accepted += displayTextsWithin(param.displayTexts, room > accepted.size() ? room - accepted.size() : 0);
  }
  return accepted;
}

} // namespace

// Unnamed parameters are skipped. On a tie the earlier parameter wins, because only a strictly
// smaller distance replaces the best.
std::string closestName(const std::vector<ParamDescription>& params, std::string_view name)
{
  const ParamDescription* best = nullptr;
  size_t bestDistance = std::numeric_limits<size_t>::max();
  for (const ParamDescription& param : params)
  {
    if (param.name.empty())
      continue;
    const size_t distance = editDistanceIgnoringCase(param.name, name);
    if (distance < bestDistance)
    {
      best = &param;
      bestDistance = distance;
    }
  }
  return best ? best->name : std::string();
}

const ParamDescription& resolveParam(const std::vector<ParamDescription>& params, std::string_view key)
{
  if (key.empty())
    throw UsageError("missing parameter name or index before '='");

  // A numeric key is matched against each description's index field, not its position, and is
  // never tried as a name.
  if (const auto index = parseInteger(key))
  {
    const auto found = std::find_if(params.begin(), params.end(), [&](const ParamDescription& p) { return p.index == *index; });
    if (found == params.end())
      throw UsageError("parameter index " + iplug::ExcerptForMessage(key) + " is out of range (0 to " + std::to_string(params.size() - 1) + ")");
    return *found;
  }

  std::vector<const ParamDescription*> matches;
  for (const ParamDescription& param : params)
    if (param.name == key)
      matches.push_back(&param);
  // The pass that ignores case runs only when no exact match exists, so with both "Gain" and
  // "gain" present the key "gain" picks the exact one.
  if (matches.empty())
    for (const ParamDescription& param : params)
      if (!param.name.empty() && equalIgnoringCase(param.name, key))
        matches.push_back(&param);

  if (matches.size() > 1)
  {
    std::string indices;
    // Matches at indices 2, 5 and 9 are listed as "2, 5 and 9"; two of them as "2 and 5".
    for (size_t i = 0; i < matches.size(); ++i)
      indices += (i == 0 ? "" : i + 1 == matches.size() ? " and " : ", ") + std::to_string(matches[i]->index);
    throw UsageError("parameter name " + iplug::QuotedForMessage(matches.front()->name) + " is shared by parameters " + indices + "; give the index instead");
  }
  if (matches.empty())
  {
    std::string message = "unknown parameter " + iplug::QuotedForMessage(key);
    if (const std::string suggestion = closestName(params, key); !suggestion.empty())
      message += "; did you mean " + iplug::QuotedForMessage(suggestion) + "?";
    throw UsageError(message);
  }
  return *matches.front();
}

double parseParamValue(const ParamDescription& param, std::string_view text)
{
  const auto value = iplug::EnteredValue(text, param.unit, param.displayTexts);
  if (!value)
  {
    const std::string refused = iplug::QuotedForMessage(text) + " is not a value of " + paramLabel(param) + "; give ";
    // The text is first refused in general terms; the room left for describing accepted values is
    // what the refusal prefix leaves of kMessageBytes.
    throw UsageError(refused + describeAccepted(param, kMessageBytes - refused.size()));
  }
  // Both ends of the range are accepted values.
  if (*value < param.min || *value > param.max)
    throw UsageError("value " + iplug::ExcerptForMessage(text) + " is out of range for " + paramLabel(param) + ", which takes " + numberText(param.min) + " to " + numberText(param.max));
  return *value;
}

} // namespace kl::host

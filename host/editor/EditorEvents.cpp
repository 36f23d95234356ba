/*
 * Parses an events file line by line into EditorEvent values. The first word of each line that is
 * neither blank nor a comment is looked up in the keyword table, and the rest is checked against
 * that keyword's form and ranges. Numbers are read with std::from_chars, which does not depend on
 * the locale, so a word must be a whole number with no leading '+'. The first line that fails
 * throws UsageError naming the source and the line. readEditorEvents reads the whole file first
 * and hands it to the same parser.
 */
#include "host/editor/EditorEvents.h"

#include "host/common/HostError.h"
#include "host/common/InputFile.h"
#include "platform/iplug/MessageText.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string_view>

namespace kl::host
{

namespace
{

// One hour in milliseconds: the longest pause an idle line may ask for.
constexpr int kMaxIdleMs = 3600 * 1000;
// Far beyond any screen, and near enough that a drag's steps stay countable.
constexpr float kMaxCoordinate = 100000.f;

struct Keyword
{
  std::string_view name;
  EditorEvent::Kind kind;
  const char* form; // shown when the line does not match
};

// Looked up by exact, case-sensitive match of the first word; the form text goes into the error
// for a line whose arguments do not fit.
constexpr Keyword kKeywords[] = {
  {"click", EditorEvent::Kind::Click, "click X Y"},
  {"dblclick", EditorEvent::Kind::DoubleClick, "dblclick X Y"},
  {"drag", EditorEvent::Kind::Drag, "drag X1 Y1 X2 Y2"},
  {"wheel", EditorEvent::Kind::Wheel, "wheel X Y D"},
  {"rightclick", EditorEvent::Kind::RightClick, "rightclick X Y"},
  {"key", EditorEvent::Kind::Key, "key TEXT"},
  {"idle", EditorEvent::Kind::Idle, "idle MS"},
  {"menu", EditorEvent::Kind::Menu, "menu N"},
  {"prompt", EditorEvent::Kind::Prompt, "prompt [TEXT]"},
};

bool isSpace(char c)
{
  // std::getline strips the '\n', and '\r' is kept in this set so that lines ending in CRLF still
  // parse.
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
  while (!text.empty() && isSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> words(std::string_view text)
{
  std::vector<std::string_view> result;
  // Re-trimming on each pass means runs of spaces or tabs between words yield no empty words.
  while (!(text = trimmed(text)).empty())
  {
    size_t end = 0;
    while (end < text.size() && !isSpace(text[end]))
      ++end;
    result.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return result;
}

std::optional<float> finiteNumber(std::string_view word)
{
  float value = 0.f;
  // Any unread character, as in "12px", rejects the word, as does a value out of float range.
  // "inf" and "nan" parse but fail the finiteness test.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<float> coordinate(std::string_view word)
{
  const auto value = finiteNumber(word);
  // For example, 100001 is refused; the wheel delta bypasses this cap and only needs to be finite.
  return value && std::abs(*value) <= kMaxCoordinate ? value : std::nullopt;
}

std::optional<int> wholeNumber(std::string_view word, int min, int max)
{
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // A value outside int range comes back as result_out_of_range and is refused like one past max.
  if (error != std::errc() || end != word.data() + word.size() || value < min || value > max)
    return std::nullopt;
  return value;
}

// Fills the event from the words after the keyword; false when they do not fit its form.
bool readArguments(EditorEvent& event, std::string_view rest)
{
  using Kind = EditorEvent::Kind;
  if (event.kind == Kind::Key || event.kind == Kind::Prompt)
  {
    // Key and prompt take the rest of the line verbatim, inner spaces included. Only key requires
    // text, since an empty prompt cancels. Text that is not UTF-8 is refused.
    if ((event.kind == Kind::Key && rest.empty()) || !iplug::IsUtf8(rest))
      return false;
    event.text = rest;
    return true;
  }
  const std::vector<std::string_view> args = words(rest);
  if (event.kind == Kind::Idle || event.kind == Kind::Menu)
  {
    // Idle takes 1 to kMaxIdleMs milliseconds, and menu takes an item from 0 to 1 << 20. A missing
    // word or any extra word fails.
    const auto number = args.size() == 1 ? wholeNumber(args[0], event.kind == Kind::Idle ? 1 : 0, event.kind == Kind::Idle ? kMaxIdleMs : 1 << 20)
                                         : std::nullopt;
    event.number = number.value_or(0);
    return number.has_value();
  }
  const size_t count = event.kind == Kind::Drag ? 4 : event.kind == Kind::Wheel ? 3 : 2;
  if (args.size() != count)
    return false;
  // Only a drag reaches the fourth slot: a wheel's count of 3 stops at the delta, and a click's
  // count of 2 stops at y.
  float* const targets[] = {&event.x, &event.y, event.kind == Kind::Drag ? &event.toX : &event.delta, &event.toY};
  for (size_t i = 0; i < count; ++i)
  {
    const bool wheelDelta = event.kind == Kind::Wheel && i == 2;
    const auto value = wheelDelta ? finiteNumber(args[i]) : coordinate(args[i]);
    if (!value)
      return false;
    *targets[i] = *value;
  }
  return true;
}

} // namespace

std::vector<EditorEvent> parseEditorEvents(std::istream& in, const std::filesystem::path& source)
{
  std::vector<EditorEvent> events;
  std::string line;
  // Lines are counted from 1, blank and comment lines included, so messages match the file's own
  // numbering.
  for (int number = 1; std::getline(in, line); ++number)
  {
    const std::string_view content = trimmed(line);
    if (content.empty() || content.front() == '#')
      continue;
    size_t keywordEnd = 0;
    while (keywordEnd < content.size() && !isSpace(content[keywordEnd]))
      ++keywordEnd;
    const std::string_view name = content.substr(0, keywordEnd);
    const auto where = iplug::LineForMessage(source, number) + ": ";
    const Keyword* keyword = nullptr;
    // The table's names are distinct, so at most one entry matches.
    for (const Keyword& k : kKeywords)
      if (k.name == name)
        keyword = &k;
    if (!keyword)
      throw UsageError(where + "unknown action " + iplug::QuotedForMessage(name) +
                       " (click, dblclick, drag, wheel, rightclick, key, idle, menu or prompt)");
    EditorEvent event;
    event.kind = keyword->kind;
    event.line = number;
    // The excerpt is stored now so that failures while the script plays can quote the line.
    event.source = iplug::ExcerptForMessage(content);
    // The rest of the line is trimmed, so "key   hello world" types "hello world".
    if (!readArguments(event, trimmed(content.substr(keywordEnd))))
      throw UsageError(where + "expected " + keyword->form + ", got " + iplug::QuotedForMessage(content));
    events.push_back(std::move(event));
  }
  return events;
}

std::vector<EditorEvent> readEditorEvents(const std::filesystem::path& path)
{
  // The whole file is read into memory, then parsed from a string stream, with the path used for
  // messages.
  std::istringstream in(readInputFile(path, "events file"));
  return parseEditorEvents(in, path);
}

} // namespace kl::host

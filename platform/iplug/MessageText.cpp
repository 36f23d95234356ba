/*
 * Turns outside text and file names into message text. A character is kept whole when it is
 * well-formed UTF-8 and not a control; otherwise it is escaped byte by byte, and quotes and
 * backslashes are escaped too. ExcerptForMessage caps the escaped result, and PathForMessage cuts
 * out the middle of an escaped name.
 */
#include "platform/iplug/MessageText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace iplug
{

namespace
{

// A shown path longer than this is cut to its first and last bytes, at character boundaries.
constexpr std::size_t kShownPathBytes = 120;
constexpr std::size_t kShownPathStartBytes = 32;
constexpr std::size_t kShownPathEndBytes = 85;

std::string Escaped(unsigned char byte)
{
  if (byte == '\t')
    return "\\t";
  // This holds "\xff" and its terminator. A tab gets the shorter "\t" and every other byte the hex
  // form, e.g. ESC as "\x1b".
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  return text;
}

// The code point of a well-formed sequence.
char32_t CodePoint(std::string_view character)
{
  // The lead byte keeps 7 bits alone, else 7 minus the length. For "é", 0xc3 0xa9: 0xc3 & 0x1f is
  // 0x03, and (0x03 << 6) | 0x29 is 0xe9.
  const unsigned leadBits = character.size() == 1 ? 0x7fu : 0x7fu >> character.size();
  char32_t point = static_cast<unsigned char>(character[0]) & leadBits;
  for (std::size_t k = 1; k < character.size(); ++k)
    point = (point << 6) | (static_cast<unsigned char>(character[k]) & 0x3f);
  return point;
}

// C0 and C1 controls and DEL, which a terminal may take as commands, and the bidirectional
// controls, which reorder what it shows.
bool IsControl(char32_t point)
{
  return point < 0x20 || (point >= 0x7f && point < 0xa0) || point == 0x61c || point == 0x200e || point == 0x200f ||
         (point >= 0x202a && point <= 0x202e) || (point >= 0x2066 && point <= 0x2069);
}

struct ShownCharacter
{
  std::string text;
  std::size_t read; // bytes of the original it stands for
};

ShownCharacter ShownAt(std::string_view text, std::size_t at)
{
  const std::size_t length = Utf8SequenceLength(text, at);
  // A byte that starts no well-formed sequence is taken alone, so it is escaped and reading
  // resumes at the next byte.
  const std::string_view character = text.substr(at, length == 0 ? 1 : length);
  if (character == "\"" || character == "\\")
    return {'\\' + std::string(character), 1};
  if (length != 0 && !IsControl(CodePoint(character)))
    return {std::string(character), length};
  // A control is escaped in all its bytes, so U+200E (e2 80 8e) is shown as "\xe2\x80\x8e".
  std::string escaped;
  for (const char byte : character)
    escaped += Escaped(static_cast<unsigned char>(byte));
  return {escaped, character.size()};
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at)
{
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80)
    return 1;
  // The second byte's range leaves out overlong forms, surrogates and what lies above U+10FFFF.
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf)
    length = 2;
  else if (lead >= 0xe0 && lead <= 0xef)
  {
    length = 3;
    low = lead == 0xe0 ? 0xa0 : low;
    high = lead == 0xed ? 0x9f : high;
  }
  else if (lead >= 0xf0 && lead <= 0xf4)
  {
    length = 4;
    low = lead == 0xf0 ? 0x90 : low;
    high = lead == 0xf4 ? 0x8f : high;
  }
  // Lead bytes 0xc0, 0xc1, 0xf5 and above, and lone continuation bytes, get no length. A sequence
  // cut short by the end of text fails before any byte past the end is read.
  if (length == 0 || at + length > text.size() || byte(1) < low || byte(1) > high)
    return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((byte(k) & 0xc0) != 0x80)
      return 0;
  return length;
}

bool IsUtf8(std::string_view text)
{
  // Empty text is UTF-8; one bad sequence anywhere makes the whole text fail.
  for (std::size_t i = 0; i < text.size();)
  {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0)
      return false;
    i += length;
  }
  return true;
}

std::string ExcerptForMessage(std::string_view text)
{
  std::string shown;
  std::size_t i = 0;
  while (i < text.size())
  {
    const ShownCharacter next = ShownAt(text, i);
    // The cut falls before a whole shown character, never inside an escape, so the result is at
    // most kExcerptBytes plus the three dots.
    if (shown.size() + next.text.size() > kExcerptBytes)
      break;
    shown += next.text;
    i += next.read;
  }
  if (i < text.size())
    shown += "...";
  return shown;
}

std::string QuotedForMessage(std::string_view text)
{
  return '"' + ExcerptForMessage(text) + '"';
}

std::string PathForMessage(const std::filesystem::path& path)
{
  const std::string_view text = path.native();
  std::string shown;
  std::vector<std::size_t> starts; // where each character begins in shown
  for (std::size_t i = 0; i < text.size();)
  {
    starts.push_back(shown.size());
    const ShownCharacter next = ShownAt(text, i);
    shown += next.text;
    i += next.read;
  }
  if (shown.size() > kShownPathBytes)
  {
    // startEnd is the last character start at or below 32, and endStart is the first start at or
    // after the last 85 bytes, so neither part splits a character or escape. An ASCII name shown
    // as 200 bytes keeps bytes 0 to 31 and 115 to 199.
    const std::size_t startEnd = *std::prev(std::upper_bound(starts.begin(), starts.end(), kShownPathStartBytes));
    const std::size_t endStart = *std::lower_bound(starts.begin(), starts.end(), shown.size() - kShownPathEndBytes);
    shown = shown.substr(0, startEnd) + "..." + shown.substr(endStart);
  }
  return '"' + shown + '"';
}

std::string LineForMessage(const std::filesystem::path& file, int line)
{
  return PathForMessage(file) + ", line " + std::to_string(line);
}

} // namespace iplug

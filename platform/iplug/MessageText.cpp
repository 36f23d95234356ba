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
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  return text;
}

// C0 and C1 controls and DEL: what a terminal may take as a command.
bool IsControl(std::string_view character)
{
  const auto lead = static_cast<unsigned char>(character[0]);
  if (character.size() == 1)
    return lead < 0x20 || lead == 0x7f;
  return character.size() == 2 && lead == 0xc2 && static_cast<unsigned char>(character[1]) < 0xa0;
}

// Appends the character at text[at] as a message shows it; returns how many bytes of text it took.
std::size_t AppendShown(std::string& shown, std::string_view text, std::size_t at)
{
  const std::size_t length = Utf8SequenceLength(text, at);
  const std::string_view character = text.substr(at, length == 0 ? 1 : length);
  if (length == 0 || IsControl(character))
    for (const char byte : character)
      shown += Escaped(static_cast<unsigned char>(byte));
  else
    shown += character;
  return character.size();
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at)
{
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[at + k]) >> 6) != 0x2)
      return 0;
  return length;
}

bool IsUtf8(std::string_view text)
{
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
  for (std::size_t characters = 0; i < text.size() && characters < kExcerptCharacters; ++characters)
    i += AppendShown(shown, text, i);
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
    i += AppendShown(shown, text, i);
  }
  if (shown.size() > kShownPathBytes)
  {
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

/*
 * Walks UTF-8 one sequence at a time and builds message excerpts from outside text. Each whole,
 * printable sequence is copied as it is. Each control character or stray byte is escaped, the
 * character count is capped, and "..." marks a cut.
 */
#include "host/common/Utf8Text.h"

#include <cstdio>

namespace kl::host
{

namespace
{

std::string escaped(unsigned char byte)
{
  if (byte == '\t')
    return "\\t";
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  return text;
}

// C0 and C1 controls and DEL: what a terminal may take as a command.
bool isControl(std::string_view character)
{
  const auto lead = static_cast<unsigned char>(character[0]);
  if (character.size() == 1)
    return lead < 0x20 || lead == 0x7f;
  // Two-byte C1 controls, U+0080 to U+009F, are encoded as 0xc2 followed by 0x80 to 0x9f.
  return character.size() == 2 && lead == 0xc2 && static_cast<unsigned char>(character[1]) < 0xa0;
}

} // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t at)
{
  const auto lead = static_cast<unsigned char>(text[at]);
  // The length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
  // continuation byte or 0xf8 and up gives 0.
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[at + k]) >> 6) != 0x2)
      return 0;
  return length;
}

bool isUtf8(std::string_view text)
{
  for (std::size_t i = 0; i < text.size();)
  {
    const std::size_t length = utf8SequenceLength(text, i);
    if (length == 0)
      return false;
    i += length;
  }
  return true;
}

std::string excerptForMessage(std::string_view text)
{
  std::string shown;
  std::size_t i = 0;
  for (std::size_t characters = 0; i < text.size() && characters < kExcerptCharacters; ++characters)
  {
    const std::size_t length = utf8SequenceLength(text, i);
    // A byte that starts no whole sequence is taken alone, so each pass advances at least one byte
    // and counts as one character.
    const std::string_view character = text.substr(i, length == 0 ? 1 : length);
    if (length == 0 || isControl(character))
      for (const char byte : character)
        shown += escaped(static_cast<unsigned char>(byte));
    else
      shown += character;
    i += character.size();
  }
  // Bytes remain only when the cap stopped the loop; for example, 100 ASCII letters show 80, then
  // "...".
  if (i < text.size())
    shown += "...";
  return shown;
}

std::string quotedForMessage(std::string_view text)
{
  return '"' + excerptForMessage(text) + '"';
}

} // namespace kl::host

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kl::host
{

// The length of the UTF-8 sequence that starts at text[at], or 0 when no whole one does.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);
bool isUtf8(std::string_view text);

// Outside text as a message shows it: its first kExcerptCharacters characters, "..." where it was
// cut, control characters and bytes that are not UTF-8 escaped (\t, \x1b), so that a huge line
// cannot flood the terminal nor an escape sequence drive it.
inline constexpr std::size_t kExcerptCharacters = 80;
std::string excerptForMessage(std::string_view text);
// The excerpt between double quotes.
std::string quotedForMessage(std::string_view text);

} // namespace kl::host

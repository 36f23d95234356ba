#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace iplug
{

// The length of the UTF-8 sequence that starts at text[at], or 0 when no whole one does.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);
bool IsUtf8(std::string_view text);

// Outside text as a message shows it: its first kExcerptCharacters characters, "..." where it was
// cut, control characters and bytes that are not UTF-8 escaped (\t, \x1b), so that a huge line
// cannot flood the terminal nor an escape sequence drive it.
inline constexpr std::size_t kExcerptCharacters = 80;
std::string ExcerptForMessage(std::string_view text);
// The excerpt between double quotes.
std::string QuotedForMessage(std::string_view text);

// A file name between double quotes, escaped as an excerpt is. One longer than 120 bytes shown
// keeps its first 32 and its last 85 joined by "...", so that the file's own name stays readable.
std::string PathForMessage(const std::filesystem::path& path);
// Where in a file a message points: "ee.txt", line 3.
std::string LineForMessage(const std::filesystem::path& file, int line);

} // namespace iplug

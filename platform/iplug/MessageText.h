#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace iplug
{

// The length of the well-formed UTF-8 sequence that starts at text[at], or 0 when none does:
// overlong forms, surrogates and code points above U+10FFFF are not.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);
bool IsUtf8(std::string_view text);

// Outside text as a message shows it: as much as fits in kExcerptBytes bytes once escaped, "..."
// where it was cut. Control and bidirectional characters and bytes that are not UTF-8 are escaped
// (\t, \x1b), and so are " and \ (\", \\), so that a huge line cannot flood the terminal, an
// escape sequence drive it, nor a quote or backslash typed pass for one of the message's own.
inline constexpr std::size_t kExcerptBytes = 80;
std::string ExcerptForMessage(std::string_view text);
// The excerpt between double quotes.
std::string QuotedForMessage(std::string_view text);

// A file name between double quotes, escaped as an excerpt is. One longer than 120 bytes shown
// keeps its first 32 and its last 85 joined by "...", so that the file's own name stays readable.
std::string PathForMessage(const std::filesystem::path& path);
// Where in a file a message points: "ee.txt", line 3.
std::string LineForMessage(const std::filesystem::path& file, int line);

} // namespace iplug

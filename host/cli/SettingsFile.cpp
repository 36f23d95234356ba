/*
 * Turns a settings file into parameter assignments. The file is read whole through readInputFile
 * and split with getline; lines that are blank after trimming, or that start with #, are skipped.
 */
#include "host/cli/SettingsFile.h"

#include "host/common/HostError.h"
#include "host/common/InputFile.h"
#include "platform/iplug/MessageText.h"

#include <sstream>
#include <string>
#include <string_view>

namespace kl::host
{

namespace
{

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// Strips spaces, tabs and carriage returns at both ends, so files with CRLF line ends parse too. A
// line of blanks gives an empty string.
std::string trimmed(const std::string& text)
{
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

} // namespace

std::vector<ParamAssignment> readSettingsFile(const std::filesystem::path& path)
{
  std::istringstream file(readInputFile(path, "settings file"));
  std::vector<ParamAssignment> assignments;
  std::string line;
  // number counts every line, skipped ones included, so each message names the line as an editor
  // shows it.
  for (int number = 1; std::getline(file, line); ++number)
  {
    // Editors on some systems start a UTF-8 text with a byte-order mark.
    if (number == 1 && line.rfind(kByteOrderMark, 0) == 0)
      line.erase(0, std::string_view(kByteOrderMark).size());
    const std::string content = trimmed(line);
    if (content.empty() || content.front() == '#')
      continue;
    // Only the first = splits the line: "A=b=c" gives the name A and the value b=c.
    const size_t equals = content.find('=');
    const std::string place = iplug::LineForMessage(path, number);
    if (equals == std::string::npos)
      throw UsageError(place + ": expected NAME_OR_INDEX=VALUE, got " + iplug::QuotedForMessage(content));
    assignments.push_back({trimmed(content.substr(0, equals)), trimmed(content.substr(equals + 1)), place});
  }
  return assignments;
}

} // namespace kl::host

#pragma once

#include "host/session/Render.h"

#include <filesystem>
#include <vector>

namespace kl::host
{

// A settings file holds one NAME_OR_INDEX=VALUE a line, as --set takes it; blank lines and lines
// that start with # are skipped, and blanks around the name and the value are ignored. A FIFO or
// standard input is read too, at most 4 MB. Throws UsageError when the file cannot be read or a
// line is not an assignment, showing the line as iplug::ExcerptForMessage() does. Each assignment
// keeps its file and line, for the messages of its name and value.
std::vector<ParamAssignment> readSettingsFile(const std::filesystem::path& path);

} // namespace kl::host

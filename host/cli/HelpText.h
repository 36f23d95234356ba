#pragma once

#include <string>

namespace kl::host
{

// What --help prints: the whole program when command is empty, else that command's options.
std::string helpText(const std::string& command);

// What --version prints.
std::string versionText();

} // namespace kl::host

#pragma once

#include <string>

namespace kl::host
{

// Told on standard error, as sox does, after the work it concerns: "kestrolumenfold WARN: ...".
void warn(const std::string& warning);

} // namespace kl::host

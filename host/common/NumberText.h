#pragma once

#include <string>

namespace kl::host
{

// A number as a user would write it: "0.707", "20000", "-30".
std::string numberText(double value);

} // namespace kl::host

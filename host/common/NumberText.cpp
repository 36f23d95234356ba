/*
 * Formats a double through %g: six significant digits, trailing zeros dropped.
 */
#include "host/common/NumberText.h"

#include <cstdio>

namespace kl::host
{

std::string numberText(double value)
{
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

} // namespace kl::host

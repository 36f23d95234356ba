/*
 * Writes each warning as one prefixed line on standard error.
 */
#include "host/common/Warning.h"

#include <iostream>

namespace kl::host
{

void warn(const std::string& warning)
{
  std::cerr << "kestrolumenfold WARN: " << warning << '\n';
}

} // namespace kl::host

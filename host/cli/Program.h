#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kl::host
{

// The kestrolumenfold program: returns the exit status (0 done, 1 host or plug-in failure, 2 bad usage).
int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace kl::host

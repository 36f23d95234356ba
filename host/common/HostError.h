#pragma once

#include <stdexcept>

namespace kl::host
{

// Something the user gave us is wrong (arguments, input file); the program exits with status 2.
class UsageError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// The host or the plug-in failed on valid input; the program exits with status 1.
class HostError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

} // namespace kl::host

#pragma once

// Runs the program with preload/FileSystemHooks.cpp loaded, which lets a test steer its calls to
// the file system.

#include <cstdlib>
#include <string>
#include <vector>

namespace kl::test
{

// The environment entries for BackgroundProgram: the hooks' settings given ("KL_FAIL_FCHMOD=1"),
// and the hooks loaded.
inline std::vector<std::string> withFileSystemHooks(std::vector<std::string> settings)
{
  settings.push_back("LD_PRELOAD=" KL_FILE_SYSTEM_HOOKS);
  // The sanitizers' runtime is then not the first library loaded, which it is told to accept.
  const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
  settings.push_back("ASAN_OPTIONS=" + (sanitizerOptions ? std::string(sanitizerOptions) + ":" : std::string()) +
                     "verify_asan_link_order=0");
  return settings;
}

} // namespace kl::test

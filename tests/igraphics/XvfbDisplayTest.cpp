/*
 * Checks that a failed XvfbDisplay start closes each descriptor it opened, by counting
 * /proc/self/fd entries before and after.
 */
#include "support/ScratchFolder.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace
{

std::size_t openDescriptors()
{
  std::size_t count = 0;
  // The iterator's own descriptor is open during both counts, so it cancels out.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

// A server that ends at once stands on PATH in place of the real one.
TEST(XvfbDisplay, AServerThatDoesNotStartLeavesNoDescriptorOpen)
{
  const kl::test::ScratchFolder folder;
  std::ofstream(folder / "Xvfb") << "#!/bin/sh\nexit 1\n";
  std::filesystem::permissions(folder / "Xvfb", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  const std::string previousPath = path ? path : "/usr/bin:/bin";
  // PATH then holds only the scratch folder, so the failing script is the Xvfb found; the old
  // value is restored after.
  setenv("PATH", folder.path().c_str(), 1);
  const std::size_t before = openDescriptors();
  EXPECT_THROW(kl::test::XvfbDisplay(640, 480), std::runtime_error);
  const std::size_t after = openDescriptors();
  setenv("PATH", previousPath.c_str(), 1);
  EXPECT_EQ(after, before);
}

} // namespace

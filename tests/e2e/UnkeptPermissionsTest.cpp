// An output whose permissions cannot be given (a file system that keeps none) fails saying so,
// rather than leaving a private file where the user expects one like any other.

#include "e2e/BackgroundProgram.h"
#include "e2e/FileSystemHooks.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace
{

using namespace kl::test;
using namespace std::chrono_literals;

TEST(UnkeptPermissions, FailTheOutputAndLeaveTheDestinationAsItWas)
{
  for (const bool existing : {false, true})
  {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "out");
    const std::filesystem::path destination = folder / "out" / "ts.wav";
    if (existing)
    {
      std::ofstream(destination) << "old";
      std::filesystem::permissions(destination, std::filesystem::perms(0640));
    }
    BackgroundProgram program({"testsignal", destination.string(), "--seconds", "0.1"}, folder.path(),
                              withFileSystemHooks({"KL_FAIL_FCHMOD=1"}));
    const ProgramRun run = program.wait(60s);

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err, "kestrolumenfold: cannot write " + destination.string() +
                         ": cannot give it its permissions: Operation not permitted\n");
    if (existing)
    {
      EXPECT_EQ(readWhole(destination), "old");
      EXPECT_EQ(std::filesystem::status(destination).permissions(), std::filesystem::perms(0640));
    }
    EXPECT_EQ(folder.entries("out"), existing ? std::vector<std::string>{"ts.wav"} : std::vector<std::string>{});
  }
}

} // namespace

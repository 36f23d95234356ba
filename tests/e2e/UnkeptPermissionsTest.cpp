// An output whose permissions cannot be given (a file system that keeps none) is refused before
// the work, saying so, rather than left private where the user expects a file like any other.

#include "e2e/BackgroundProgram.h"
#include "e2e/FileSystemHooks.h"
#include "e2e/StandIns.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

using namespace kl::test;
using namespace std::chrono_literals;

TEST(UnkeptPermissions, AreRefusedBeforeTheWorkAndLeaveTheDestinationAsItWas)
{
  // An hour of signal: the watchdog ends a program that makes it first. The audio file is opened
  // before the work; the picture is written after it and only checked before.
  const std::vector<std::string> commands[] = {{"testsignal", "DESTINATION", "--seconds", "3600"},
                                               {"editor", "--png", "DESTINATION", "--seconds", "3600"}};
  for (const auto& command : commands)
  {
    for (const bool existing : {false, true})
    {
      ScratchFolder folder;
      std::filesystem::create_directory(folder / "out");
      const std::filesystem::path destination = folder / "out" / "output";
      if (existing)
      {
        std::ofstream(destination) << "old";
        std::filesystem::permissions(destination, std::filesystem::perms(0640));
      }
      BackgroundProgram program(expanded(command, {{"DESTINATION", destination.string()}}), folder.path(),
                                withFileSystemHooks({"KL_FAIL_FCHMOD=1"}));
      const ProgramRun run = program.wait(60s);

      const std::string where = command.front() + (existing ? " over a file" : "");
      EXPECT_EQ(run.exitCode, 2) << where << "; -1 is the watchdog: " << run.err;
      EXPECT_EQ(run.err, "kestrolumenfold: cannot write \"" + destination.string() +
                           "\": cannot give it its permissions: Operation not permitted\n")
        << where;
      if (existing)
      {
        EXPECT_EQ(readWhole(destination), "old") << where;
        EXPECT_EQ(std::filesystem::status(destination).permissions(), std::filesystem::perms(0640)) << where;
      }
      EXPECT_EQ(folder.entries("out"), existing ? std::vector<std::string>{"output"} : std::vector<std::string>{}) << where;
    }
  }
}

} // namespace

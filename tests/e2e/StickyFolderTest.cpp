// A file that the user may write but not replace, in a shared folder with the sticky bit (as /tmp)
// that belongs to someone else, is written in place, keeping its owner and every link to it.

#include "e2e/ConfinedProgram.h"
#include "support/ScratchFolder.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace
{

using namespace kl::test;

constexpr std::chrono::seconds kDeadline{60};
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

TEST(StickyFolder, AFileTheUserMayOnlyWriteIsWrittenInPlace)
{
  if (geteuid() != 0)
    GTEST_SKIP() << "a file of another user's needs root to make; run the suite as root to cover it";
  ScratchFolder folder;
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  writeAudio(folder / "in.wav", makeSines(8000, 1, 800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const std::filesystem::path shared = folder / "shared";
  std::filesystem::create_directory(shared);
  std::filesystem::permissions(shared, std::filesystem::perms(01777));
  const std::vector<std::vector<std::string>> commands = {
    {"testsignal", (shared / "out.wav").string(), "--rate", "8000", "--seconds", "0.1"},
    {"render", (folder / "in.wav").string(), (shared / "out.wav").string()},
  };
  for (const auto& command : commands)
  {
    std::ofstream(shared / "out.wav") << "root's old contents";
    std::filesystem::permissions(shared / "out.wav", std::filesystem::perms(0666));
    struct stat before{};
    stat((shared / "out.wav").c_str(), &before);
    Confinement confinement;
    confinement.user = kNobody;
    confinement.group = kNoGroup;

    const ProgramRun run = runConfined(command, folder.path(), confinement, kDeadline);

    EXPECT_EQ(run.exitCode, 0) << command.front() << ": " << run.err;
    struct stat after{};
    stat((shared / "out.wav").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << command.front();
    EXPECT_EQ(after.st_uid, 0u) << command.front();
    EXPECT_EQ(readAudio(shared / "out.wav").frames(), 800) << command.front();
    EXPECT_EQ(folder.entries("shared"), std::vector<std::string>{"out.wav"}) << command.front();
    std::filesystem::remove(shared / "out.wav");
  }
}

} // namespace

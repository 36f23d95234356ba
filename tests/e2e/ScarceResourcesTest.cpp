// What runs out during the work is named in one sentence: a full temporary folder as the
// temporary folder, not the destination, and memory as memory, not as a plug-in that was not made.

#include "e2e/ConfinedProgram.h"
#include "e2e/FileSystemHooks.h"
#include "e2e/StandIns.h"
#include "e2e/TestMount.h"
#include "support/NamedCase.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

using namespace kl::test;
using testing::HasSubstr;
using testing::Not;

constexpr std::chrono::seconds kDeadline{60};

struct FullTemporaryFolderCase : NamedCase
{
  // IN is a second of stereo audio, OUT/ the folder of the outputs, which holds linked.wav.
  std::vector<std::string> args;
  // From after "cannot write " to " in the temporary folder", with OUT/ as in args.
  std::string reason;
};

class FullTemporaryFolder : public testing::TestWithParam<FullTemporaryFolderCase>
{
};

TEST_P(FullTemporaryFolder, IsNamedAndNothingIsWritten)
{
  const FullTemporaryFolderCase& c = GetParam();
  ScratchFolder folder;
  const TmpfsMount temporary(folder / "tmp", 0, "size=16k");
  if (!temporary.mounted())
    GTEST_SKIP() << "mounting a small tmpfs needs root; run the suite as root to cover a full TMPDIR";
  const std::filesystem::path out = folder / "out";
  std::filesystem::create_directory(out);
  writeAudio(folder / "in.wav", makeSines(48000, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  writeAudio(out / "linked.wav", makeSines(8000, 1, 800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::filesystem::create_hard_link(out / "linked.wav", out / "linked-too.wav");
  const std::string linkedBytes = readWhole(out / "linked.wav");
  const StandIns standIns = {{"OUT/", out.string() + "/"}, {"IN", (folder / "in.wav").string()}};
  const std::vector<std::string> args = expanded(c.args, standIns);
  Confinement confinement;
  confinement.environment.push_back("TMPDIR=" + (folder / "tmp").string());

  const ProgramRun run = runConfined(args, folder.path(), confinement, kDeadline);

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.err, "kestrolumenfold: cannot write " + expanded(c.reason, standIns) + " in the temporary folder (TMPDIR) \"" +
                       (folder / "tmp").string() + "\"\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(readWhole(out / "linked.wav"), linkedBytes);
  EXPECT_EQ(folder.entries().size(), 3u) << "beside in.wav, out/ and tmp/";
  EXPECT_THAT(folder.entries("out"), testing::UnorderedElementsAre("linked.wav", "linked-too.wav"));
}

INSTANTIATE_TEST_SUITE_P(
  Destinations, FullTemporaryFolder,
  testing::Values(
    FullTemporaryFolderCase{"StandardOutput", {"render", "IN", "-", "--save-state", "OUT/s.json"}, "\"-\": No space left on device"},
    FullTemporaryFolderCase{"HardLinkedFile", {"render", "IN", "OUT/linked.wav", "--save-state", "OUT/s.json", "--save-preset", "OUT/p.fxp"},
                            "\"OUT/linked.wav\": No space left on device"},
    FullTemporaryFolderCase{"EditorPicture", {"editor", "--png", "OUT/e.png", "--seconds", "0.1"},
                            "\"OUT/e.png\": No space left on device"}),
  caseName);

// A disk that takes the state and the preset but not the backup of a hard-linked destination
// fails the command, and then none of its outputs is written.
TEST(FullDisk, UnderAHardLinkedDestinationLeavesEveryOutputAsItWas)
{
  ScratchFolder folder;
  const TmpfsMount disk(folder / "out", 0, "size=1m");
  if (!disk.mounted())
    GTEST_SKIP() << "mounting a small tmpfs needs root; run the suite as root to cover a full disk";
  const std::filesystem::path out = folder / "out";
  writeAudio(folder / "in.wav", makeSines(48000, 2, 4800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  writeAudio(out / "linked.wav", makeSines(48000, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::filesystem::create_hard_link(out / "linked.wav", out / "linked-too.wav");
  const std::string linkedBytes = readWhole(out / "linked.wav");
  {
    // Fills the disk, then gives back far more than a state and a preset take.
    std::ofstream filler(out / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size()))
      ;
  }
  std::filesystem::resize_file(out / "filler", std::filesystem::file_size(out / "filler") - 96 * 1024);
  Confinement confinement;
  confinement.environment.push_back("TMPDIR=" + folder.path().string());

  const ProgramRun run = runConfined({"render", (folder / "in.wav").string(), (out / "linked.wav").string(), "--save-state",
                                      (out / "s.json").string(), "--save-preset", (out / "p.fxp").string()},
                                     folder.path(), confinement, kDeadline);

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.err, "kestrolumenfold: cannot write \"" + (out / "linked.wav").string() +
                       "\": cannot keep its old contents beside it while it is rewritten: No space left on device\n");
  EXPECT_EQ(readWhole(out / "linked.wav"), linkedBytes);
  EXPECT_THAT(folder.entries("out"), testing::UnorderedElementsAre("linked.wav", "linked-too.wav", "filler"));
}

// Memory that runs out while the picture is compressed is memory, not the temporary folder that
// the picture is drawn in.
TEST(OutOfMemory, WhileThePictureIsCompressedIsSaidSo)
{
  ScratchFolder folder;
  Confinement confinement;
  confinement.environment = withFileSystemHooks({"KL_FAIL_DEFLATE=1"});

  const ProgramRun run = runConfined({"editor", "--png", (folder / "e.png").string(), "--seconds", "0.1"}, folder.path(), confinement, kDeadline);

  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kestrolumenfold: out of memory: the system would not give the program the memory it needs\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "e.png"));
}

// Under a limit on its data the program ends in one line, saying that memory ran out where it did.
// The limits climb from where the system's loader cannot start the program to where each command
// runs; on the way every command fails for want of memory at least once.
TEST(OutOfMemory, IsSaidInOneSentence)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer maps its shadow memory as data, so a data limit stops it before the program runs";
#endif
  ScratchFolder folder;
  ScratchFolder capture;
  writeAudio(folder / "in.wav", makeSines(48000, 2, 4800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const std::vector<std::vector<std::string>> commands = {
    {"info"}, {"params"}, {"render", (folder / "in.wav").string(), (folder / "out.wav").string()}};
  for (const auto& command : commands)
  {
    bool saidOutOfMemory = false;
    bool ran = false;
    for (rlim_t limit = 512 * 1024; !ran && limit < rlim_t{1} << 30; limit += limit / 4)
    {
      Confinement confinement;
      confinement.dataLimit = limit;
      const ProgramRun run = runConfined(command, capture.path(), confinement, kDeadline);
      const std::string where = command.front() + " with " + std::to_string(limit / 1024) + " KB: " + run.err;
      ran = run.exitCode == 0;
      if (run.err.find("error while loading shared libraries") != std::string::npos || ran)
        continue;
      EXPECT_EQ(run.exitCode, 1) << where;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << where;
      EXPECT_THAT(run.err, Not(HasSubstr("made no plug-in"))) << where;
      EXPECT_THAT(run.err, Not(HasSubstr("bad_alloc"))) << where;
      saidOutOfMemory = saidOutOfMemory || run.err == "kestrolumenfold: out of memory: the system would not give the program the memory it needs\n";
    }
    EXPECT_TRUE(ran) << command.front() << " did not run under any limit";
    EXPECT_TRUE(saidOutOfMemory) << command.front() << " never said that memory ran out";
  }
}

} // namespace

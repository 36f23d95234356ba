// A command's outputs are put in place together or not at all. What fails once they are whole (the
// report that cannot be written, a rename after others were done, a close that tells of a failed
// write-back) ends the command with status 1 and one line naming it, and leaves every output as
// it was, absent where it was absent, with nothing beside it and nothing in TMPDIR.

#include "e2e/ConfinedProgram.h"
#include "e2e/FileSystemHooks.h"
#include "e2e/StandIns.h"
#include "support/NamedCase.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <fstream>
#include <map>

namespace
{

using namespace kl::test;

constexpr std::chrono::seconds kDeadline{60};

enum class Outputs
{
  Absent,
  Existing, // each with old contents of its own
};

struct CommitFailure : NamedCase
{
  // IN is a second of stereo audio, OUT/ the outputs' folder, without links in its path.
  std::vector<std::string> args;
  Outputs before;
  // The hooks' settings, with the same stand-ins.
  std::vector<std::string> hooks;
  // What standard output is opened on, when not a file of the test's; "" closes it.
  const char* standardOutput;
  // All of stderr, with the same stand-ins.
  std::string message;
};

const std::vector<std::string> kRender = {"render", "IN", "OUT/out.wav", "--save-state", "OUT/s.json"};
const std::vector<std::string> kEditor = {"editor", "--png", "OUT/e.png", "--save-state", "OUT/s.json", "--seconds", "0.1"};
const std::vector<std::string> kTestSignalIntoADevice = {"testsignal", "/dev/null", "--seconds", "0.1"};
// The state is renamed into place after the audio or the picture.
const std::vector<std::string> kStateNotRenamed = {"KL_FAIL_RENAME_OF=OUT/.s.json.partial-"};
const std::string kNoRoomForTheReport = "kestrolumenfold: cannot write the report: No space left on device\n";
const std::string kStateFailed = "kestrolumenfold: cannot write \"OUT/s.json\": Input/output error\n";

const CommitFailure kFailures[] = {
  {"ReportToAFullDevice", kRender, Outputs::Existing, {}, "/dev/full", kNoRoomForTheReport},
  {"ReportToAFullDeviceWithoutOutputs", kRender, Outputs::Absent, {}, "/dev/full", kNoRoomForTheReport},
  {"StateNotRenamedAfterTheAudio", kRender, Outputs::Existing, kStateNotRenamed, nullptr, kStateFailed},
  {"StateNotRenamedAfterNewAudio", kRender, Outputs::Absent, kStateNotRenamed, nullptr, kStateFailed},
  {"EditorStateNotRenamedAfterThePicture", kEditor, Outputs::Existing, kStateNotRenamed, nullptr, kStateFailed},
  {"EditorStateNotRenamedAfterANewPicture", kEditor, Outputs::Absent, kStateNotRenamed, nullptr, kStateFailed},
  // Closed, it is taken by no file of the program's: the audio meant for it fails as it would.
  {"AudioToAClosedStandardOutput", {"render", "IN", "-", "--save-state", "OUT/s.json", "--quiet"}, Outputs::Existing, {}, "",
   "kestrolumenfold: cannot write \"-\": Bad file descriptor\n"},
  {"ReportToAClosedStandardOutput", kRender, Outputs::Existing, {}, "", "kestrolumenfold: cannot write the report: Bad file descriptor\n"},
  {"DeviceNotClosed", kTestSignalIntoADevice, Outputs::Absent, {"KL_FAIL_CLOSE_OF=/dev/null"}, nullptr,
   "kestrolumenfold: cannot write \"/dev/null\": Input/output error\n"},
};

// Every file of the folder with its contents, as a failure can print them: the old ones are short
// lines, a new audio file or picture is shown by its start and its size.
std::map<std::string, std::string> contentsOf(const std::filesystem::path& folder)
{
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
  {
    const std::string contents = readWhole(entry.path());
    files[entry.path().filename().string()] =
      contents.size() <= 64 ? contents : contents.substr(0, 4) + "... (" + std::to_string(contents.size()) + " bytes)";
  }
  return files;
}

class FailedCommit : public testing::TestWithParam<CommitFailure>
{
};

TEST_P(FailedCommit, LeavesEveryOutputAsItWas)
{
  const CommitFailure& failure = GetParam();
  ScratchFolder folder;
  const std::filesystem::path out = std::filesystem::canonical(folder.path()) / "out";
  std::filesystem::create_directory(out);
  std::filesystem::create_directory(folder / "tmp");
  writeAudio(folder / "in.wav", makeSines(48000, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  if (failure.before == Outputs::Existing)
    for (const char* name : {"out.wav", "e.png", "s.json"})
      std::ofstream(out / name, std::ios::binary) << "the old " << name << "\n";
  const auto before = contentsOf(out);
  const StandIns standIns = {{"OUT/", out.string() + "/"}, {"IN", (folder / "in.wav").string()}};
  Confinement confinement;
  confinement.environment = withFileSystemHooks(expanded(failure.hooks, standIns));
  confinement.environment.push_back("TMPDIR=" + (folder / "tmp").string());
  confinement.closedStandardOutput = failure.standardOutput && *failure.standardOutput == '\0';
  if (failure.standardOutput && !confinement.closedStandardOutput)
    confinement.standardOutput = open(failure.standardOutput, O_WRONLY | O_CLOEXEC);

  const ProgramRun run = runConfined(expanded(failure.args, standIns), folder.path(), confinement, kDeadline);
  if (confinement.standardOutput >= 0)
    close(confinement.standardOutput);

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.err, expanded(failure.message, standIns));
  EXPECT_EQ(contentsOf(out), before);
  EXPECT_EQ(folder.entries("tmp"), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Commits, FailedCommit, testing::ValuesIn(kFailures), caseName);

} // namespace

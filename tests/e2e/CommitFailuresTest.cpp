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
#include <nlohmann/json.hpp>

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
  // What standard error is opened on, when not a file of the test's.
  const char* standardError = nullptr;
};

const std::vector<std::string> kRender = {"render", "IN", "OUT/out.wav", "--save-state", "OUT/s.json"};
const std::vector<std::string> kEditor = {"editor", "--png", "OUT/e.png", "--save-state", "OUT/s.json", "--seconds", "0.1"};
const std::vector<std::string> kTestSignalIntoADevice = {"testsignal", "/dev/null", "--seconds", "0.1"};
// The state is renamed into place after the audio or the picture.
const std::vector<std::string> kStateNotRenamed = {"KL_FAIL_RENAME_OF=OUT/.s.json.partial-"};
// As a file system that takes two names for one file (Mix.wav and mix.WAV where case is ignored).
const std::vector<std::string> kStateRenamedOntoTheAudio = {"KL_RENAME_TO=OUT/.s.json.partial-=OUT/out.wav"};
const std::string kOneFile = "kestrolumenfold: cannot write \"OUT/out.wav\": it is one file with \"OUT/s.json\" on this file system: "
                             "each output needs a file of its own\n";
const std::string kNoRoomForTheReport = "kestrolumenfold: cannot write the report: No space left on device\n";
const std::string kStateFailed = "kestrolumenfold: cannot write \"OUT/s.json\": Input/output error\n";

const CommitFailure kFailures[] = {
  {"ReportToAFullDevice", kRender, Outputs::Existing, {}, "/dev/full", kNoRoomForTheReport},
  {"ReportToAFullDeviceWithoutOutputs", kRender, Outputs::Absent, {}, "/dev/full", kNoRoomForTheReport},
  {"StateNotRenamedAfterTheAudio", kRender, Outputs::Existing, kStateNotRenamed, nullptr, kStateFailed},
  {"StateNotRenamedAfterNewAudio", kRender, Outputs::Absent, kStateNotRenamed, nullptr, kStateFailed},
  {"EditorStateNotRenamedAfterThePicture", kEditor, Outputs::Existing, kStateNotRenamed, nullptr, kStateFailed},
  {"EditorStateNotRenamedAfterANewPicture", kEditor, Outputs::Absent, kStateNotRenamed, nullptr, kStateFailed},
  {"StateRenamedOntoTheAudio", kRender, Outputs::Existing, kStateRenamedOntoTheAudio, nullptr, kOneFile},
  {"StateRenamedOntoNewAudio", kRender, Outputs::Absent, kStateRenamedOntoTheAudio, nullptr, kOneFile},
  {"ReportToAFullStandardError", {"render", "IN", "OUT/out.wav", "--save-state", "-"}, Outputs::Existing, {}, nullptr, "", "/dev/full"},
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
  if (failure.standardOutput && *failure.standardOutput == '\0')
    confinement.closed.push_back(STDOUT_FILENO);
  else if (failure.standardOutput)
    confinement.standardOutput = open(failure.standardOutput, O_WRONLY | O_CLOEXEC);
  if (failure.standardError)
    confinement.standardError = open(failure.standardError, O_WRONLY | O_CLOEXEC);

  const ProgramRun run = runConfined(expanded(failure.args, standIns), folder.path(), confinement, kDeadline);
  for (const int given : {confinement.standardOutput, confinement.standardError})
    if (given >= 0)
      close(given);

  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.err, expanded(failure.message, standIns));
  EXPECT_EQ(contentsOf(out), before);
  EXPECT_EQ(folder.entries("tmp"), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Commits, FailedCommit, testing::ValuesIn(kFailures), caseName);

} // namespace

// Once the outputs are in place, their folder is synced so that they survive a power cut; one that
// cannot be is told, and the command still succeeds, its outputs new.
TEST(CommittedOutputs, AFolderThatCannotBeSyncedIsSaidInAWarning)
{
  ScratchFolder folder;
  const std::filesystem::path out = std::filesystem::canonical(folder.path()) / "out";
  std::filesystem::create_directory(out);
  writeAudio(folder / "in.wav", makeSines(48000, 2, 4800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  Confinement confinement;
  confinement.environment = withFileSystemHooks({"KL_FAIL_FOLDER_SYNC_OF=" + out.string()});

  const ProgramRun run = runConfined({"render", (folder / "in.wav").string(), (out / "out.wav").string(), "--quiet", "--save-state",
                                      (out / "s.json").string()},
                                     folder.path(), confinement, kDeadline);

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "kestrolumenfold WARN: cannot sync the folder \"" + out.string() +
                       "\": Input/output error; its new files may not survive a power cut\n");
  EXPECT_EQ(readAudio(out / "out.wav").frames(), 4800);
  EXPECT_TRUE(nlohmann::json::accept(readWhole(out / "s.json")));
}

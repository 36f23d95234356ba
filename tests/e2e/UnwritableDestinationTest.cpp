// Every destination of a command is checked before any work: one that cannot be written stops
// the command with status 2, and nothing at all is written, not even the outputs that could be.

#include "e2e/RunProgram.h"
#include "e2e/StandIns.h"
#include "e2e/TestMount.h"
#include "support/NamedCase.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace kl::test;
using testing::HasSubstr;

struct Destination : NamedCase
{
  // Where a file named NAME cannot be written, made inside the outputs folder.
  std::string (*prepare)(const std::filesystem::path& outputs, const std::string& name);
  const char* reason;
};

const Destination kDestinations[] = {
  {"ReadOnlyFileSystem", [](const std::filesystem::path& outputs, const std::string& name) { return (outputs / "ro" / name).string(); },
   "Read-only file system"},
  {"MissingFolder", [](const std::filesystem::path& outputs, const std::string& name) { return (outputs / "missing" / name).string(); },
   "no folder"},
  {"Folder",
   [](const std::filesystem::path& outputs, const std::string& name) {
     std::filesystem::create_directory(outputs / name);
     return (outputs / name).string();
   },
   "it is a folder"},
};

struct Command : NamedCase
{
  // The command's arguments, with the destination that cannot be written at BAD; the others go
  // into OUT/, where they could be written.
  std::vector<std::string> args;
  const char* badName;
};

const Command kCommands[] = {
  {"RenderAudio", {"render", "IN", "BAD", "--save-state", "OUT/s.json", "--save-preset", "OUT/p.fxp"}, "out.wav"},
  {"RenderState", {"render", "IN", "OUT/out.wav", "--save-state", "BAD", "--save-preset", "OUT/p.fxp"}, "s.json"},
  {"RenderPreset", {"render", "IN", "OUT/out.wav", "--save-state", "OUT/s.json", "--save-preset", "BAD"}, "p.fxp"},
  {"EditorPicture", {"editor", "--seconds", "0.2", "--png", "BAD", "--save-state", "OUT/s.json"}, "e.png"},
  {"EditorState", {"editor", "--seconds", "0.2", "--png", "OUT/e.png", "--save-state", "BAD"}, "s.json"},
  {"WindowEditorState", {"editor", "--seconds", "0.2", "--save-state", "BAD"}, "s.json"},
  {"TestSignal", {"testsignal", "BAD", "--seconds", "0.1"}, "t.wav"},
};

class Unwritable : public testing::TestWithParam<std::tuple<Destination, Command>>
{
};

TEST_P(Unwritable, RefusesBeforeWritingAnything)
{
  const auto& [destination, command] = GetParam();
  ScratchFolder folder;
  writeAudio(folder / "in.wav", makeSines(48000, 2, 4800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const std::filesystem::path outputs = folder / "outputs";
  std::filesystem::create_directory(outputs);
  const TmpfsMount readOnly(outputs / "ro", MS_RDONLY, "size=64k");
  if (destination.name == "ReadOnlyFileSystem" && !readOnly.mounted())
    GTEST_SKIP() << "mounting a read-only tmpfs needs root; run the suite as root to cover it";
  const std::string bad = destination.prepare(outputs, command.badName);
  const std::vector<std::string> args =
    expanded(command.args, {{"IN", (folder / "in.wav").string()}, {"BAD", bad}, {"OUT/", outputs.string() + "/"}});

  const ProgramRun run = runKestrolumenfold(args, folder.path());
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_THAT(run.err, HasSubstr("cannot write \"" + bad + "\": " + destination.reason));
  auto entries = std::vector<std::string>();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(outputs))
    entries.push_back(std::filesystem::relative(entry.path(), outputs).string());
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> expected = {"ro"};
  if (destination.name == "Folder")
    expected.push_back(command.badName);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
}

INSTANTIATE_TEST_SUITE_P(Destinations, Unwritable, testing::Combine(testing::ValuesIn(kDestinations), testing::ValuesIn(kCommands)),
                         caseName);

} // namespace

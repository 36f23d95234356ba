// The files that one command reads and writes never collide in silence. Two outputs that are one
// file, an output that is one file with an input of another kind, two inputs that both read
// standard input, and a stream closed at start named by any of its names are refused before any
// work; an output still replaces an input of its own kind. An output that names an open
// descriptor (standard output, standard error, /dev/fd/N, /proc/self/fd/N) is written through it
// at its place, and the report goes to a standard stream that no output takes.

#include "e2e/TestMount.h"
#include "e2e/ConfinedProgram.h"
#include "e2e/StandIns.h"
#include "support/FolderSnapshot.h"
#include "support/NamedCase.h"
#include "support/Pipes.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>

namespace
{

using namespace kl::test;
using testing::StartsWith;

// Passed to every run; the collision test reads an exit code of -1 as a run that was still going
// when this deadline passed.
constexpr std::chrono::seconds kDeadline{60};
constexpr int kRate = 8000;
// 2 × 8000 = 16000 frames, two seconds at kRate; every render here is expected to write back
// exactly this many frames.
constexpr long kFrames = 2 * kRate;
// Written into log.bin and other files before a run, so a later comparison against it shows that
// the file kept its old contents.
const std::string kOldLines = "first line\nsecond line\n";

// Standard output as a shell sets it up.
enum class StandardOutput
{
  Captured,     // a file of the runner's
  File,         // > OUT/log.bin
  AppendedFile, // >> OUT/log.bin, which holds two lines
  Pipe,         // | a reader that takes all
  Closed,       // >&-
};

// Standard input as a shell sets it up for one run.
enum class StandardInput
{
  Own,        // the runner's
  PipedAudio, // a pipe that carries in.wav
  Closed,     // <&-
};

// Standard output set up for one run; the test's own descriptors close with it.
class Redirection
{
public:
  // Only File, AppendedFile and Pipe set anything up; Captured and Closed leave mFile at -1 and no
  // pipe, so descriptor() gives -1. AppendedFile opens without O_CREAT, so the file must already
  // exist, and it keeps its old lines.
  Redirection(StandardOutput kind, const std::filesystem::path& file)
  {
    if (kind == StandardOutput::File)
      mFile = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (kind == StandardOutput::AppendedFile)
      mFile = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (kind == StandardOutput::Pipe)
      mPipe.emplace();
  }
  // Only the file descriptor is closed here; a Pipe goes away with mPipe.
  ~Redirection()
  {
    if (mFile >= 0)
      close(mFile);
  }
  // Not copyable: a copy would close the same descriptor a second time.
  Redirection(const Redirection&) = delete;
  Redirection& operator=(const Redirection&) = delete;

  // -1 for the runner's own file.
  int descriptor() const { return mPipe ? mPipe->writingEnd() : mFile; }
  // Once the program has ended: what the pipe took, or what the runner caught.
  std::string taken(const ProgramRun& run) { return mPipe ? mPipe->taken() : run.out; }

private:
  // Open only for File and AppendedFile; O_CLOEXEC keeps it from passing to the program except
  // where the test hands it over through a Confinement.
  int mFile = -1;
  // Set only for Pipe; descriptor() then gives its writing end, and taken() gives what it drained.
  std::optional<DrainedPipe> mPipe;
};

// A RIFF file tells its own length in its first 8 bytes; anything past it is not the WAV's.
std::size_t riffLength(const std::string& bytes)
{
  // Anything shorter than 8 bytes, or not starting with "RIFF", gives 0. A WAV with text before it
  // therefore fails a later comparison with its size.
  if (bytes.size() < 8 || bytes.compare(0, 4, "RIFF") != 0)
    return 0;
  // Bytes 4 to 7 hold the length little-endian. For example, 0x2C 0x01 0x00 0x00 gives 0x012C =
  // 300. The cast to unsigned char keeps bytes of 0x80 and above from sign-extending.
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i)
    length |= uint32_t(static_cast<unsigned char>(bytes[static_cast<std::size_t>(4 + i)])) << (8 * i);
  // The stored length leaves out the 4-byte tag and the 4-byte length field, hence + 8, so 300
  // becomes 308. Widening to size_t first keeps the sum from wrapping at 0xFFFFFFFF.
  return std::size_t{length} + 8;
}

// Used to tell a file written through (same inode) from one replaced by a new file (new inode).
ino_t inodeOf(const std::filesystem::path& path)
{
  struct stat info{};
  // The result of stat is not checked: for a path that does not exist, info stays zeroed and 0 is
  // returned.
  stat(path.c_str(), &info);
  return info.st_ino;
}

// Each test gets its own mFolder with a fresh in.wav, so cases do not see each other's files.
class FileRoles : public testing::Test
{
protected:
  // in.wav is a 16-bit PCM WAV of kFrames frames at kRate; every render below reads it.
  void SetUp() override { writeAudio(mFolder / "in.wav", makeSines(kRate, 2, kFrames, SF_FORMAT_WAV | SF_FORMAT_PCM_16)); }

  // Every run gets mCapture's path and the same kDeadline; confinement defaults to the runner's
  // own streams.
  ProgramRun run(const std::vector<std::string>& args, const Confinement& confinement = {}) const
  {
    return runConfined(args, mCapture.path(), confinement, kDeadline);
  }

  // What a render of the input with these options saves into a file of its own.
  std::string savedState(std::vector<std::string> options) const
  {
    // The saving arguments go first and the caller's options after them. savedState({"--set",
    // "Comp. Ratio=8"}) runs: render in.wav reference.wav --quiet --save-state reference.json
    // --set Comp. Ratio=8. reference.json stays in mFolder, and StateFromStandardInput opens it as
    // standard input.
    const std::vector<std::string> saving = {"render", in(), at("reference.wav"), "--quiet", "--save-state", at("reference.json")};
    options.insert(options.begin(), saving.begin(), saving.end());
    const ProgramRun saved = run(options);
    // EXPECT, not ASSERT: a failed save is reported, and the file is still read.
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    return readWhole(mFolder / "reference.json");
  }

  std::string at(const std::string& name) const { return mFolder.pathOf(name); }
  std::string in() const { return at("in.wav"); }

  // An hour ago, so that a rewrite shows in the file's time.
  void backdate(const std::string& name) const
  {
    // Pairs with rewritten(): after this, only a write made during the test brings the time back
    // within the last minute. last_write_time follows symbolic links, so a link's target is
    // backdated.
    std::filesystem::last_write_time(mFolder / name, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  bool rewritten(const std::string& name) const
  {
    // True when the time is less than a minute old; a file backdated an hour passes only if
    // something wrote it since.
    return std::filesystem::last_write_time(mFolder / name) > std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
  }

  // Holds the inputs and outputs; the tables call it OUT/, and the collision test snapshots it.
  ScratchFolder mFolder;
  // Passed to every run, and takes audio.wav copies so that readAudio gets a path without touching
  // mFolder.
  ScratchFolder mCapture;
};

enum class Linked
{
  // Every path names its own file, or two spellings of one path name one file.
  No,
  SymbolicToAbsent,   // OUT/link.fxp -> out.wav, which is not there
  SymbolicToExisting, // OUT/link.fxp -> out.wav, which holds old contents
  Hard,               // OUT/h1.wav and OUT/h2.json, two links of one file
  BindMount,          // OUT/b/, the folder OUT/a/ mounted a second time
};

// One refused command line and the streams, links and mounts it runs with; the first field, from
// NamedCase, names the case through caseName.
struct Collision : NamedCase
{
  // OUT/ stands for the folder that holds the inputs: in.wav, set.txt (settings), ee.txt (events)
  // and log.bin (two lines).
  std::vector<std::string> args;
  // From after "kestrolumenfold: ", with the same stand-in; empty where standard error is closed.
  std::string message;
  // Chooses which second name the test sets up before the run.
  Linked linked = Linked::No;
  StandardOutput standardOutput = StandardOutput::Captured;
  StandardInput standardInput = StandardInput::Own;
  // When set, the program has nowhere to report, so message is empty and standard error must be
  // empty too.
  bool closedStandardError = false;
  // Descriptor 3 open on OUT/log.bin for appending, as `3>>OUT/log.bin`.
  bool logOnDescriptorThree = false;
};

class Collisions : public FileRoles, public testing::WithParamInterface<Collision>
{
};

TEST_P(Collisions, AreRefusedBeforeAnyWorkWritingNothing)
{
  const Collision& collision = GetParam();
  // Every case gets these files, used or not, so the snapshot covers them and any write to them
  // shows.
  std::ofstream(mFolder / "set.txt") << "Comp. Ratio=3\n";
  std::ofstream(mFolder / "ee.txt") << "idle 20\n";
  std::ofstream(mFolder / "log.bin") << kOldLines;
  // Only SymbolicToExisting creates out.wav; with SymbolicToAbsent the link dangles, and the
  // collision must still be found.
  if (collision.linked == Linked::SymbolicToExisting)
    std::ofstream(mFolder / "out.wav") << kOldLines;
  if (collision.linked == Linked::SymbolicToAbsent || collision.linked == Linked::SymbolicToExisting)
    std::filesystem::create_symlink("out.wav", mFolder / "link.fxp");
  if (collision.linked == Linked::Hard)
  {
    std::ofstream(mFolder / "h1.wav") << kOldLines;
    // h2.json shares h1.wav's inode, so one file has a .wav name and a .json name.
    std::filesystem::create_hard_link(mFolder / "h1.wav", mFolder / "h2.json");
  }
  // Declared outside the if so that the mount lasts through the run.
  std::optional<BindMount> secondPath;
  if (collision.linked == Linked::BindMount)
  {
    std::filesystem::create_directory(mFolder / "a");
    secondPath.emplace(mFolder / "a", mFolder / "b");
    // Without the mount, a/ and b/ would be two folders, and the case would test nothing.
    if (!secondPath->mounted())
      GTEST_SKIP() << "a folder mounted at a second path needs root and a kernel that lets the test mount; run the suite as root "
                      "to cover it";
  }
  Confinement confinement;
  std::optional<FedPipe> audio;
  if (collision.standardInput == StandardInput::PipedAudio)
  {
    // The whole of in.wav goes into the pipe.
    audio.emplace(readWhole(mFolder / "in.wav"));
    confinement.standardInput = audio->readingEnd();
  }
  if (collision.standardInput == StandardInput::Closed)
    confinement.closed.push_back(STDIN_FILENO);
  if (collision.standardOutput == StandardOutput::Closed)
    confinement.closed.push_back(STDOUT_FILENO);
  if (collision.closedStandardError)
    confinement.closed.push_back(STDERR_FILENO);
  // With File, log.bin is truncated here. The snapshot is taken after this step, so the truncation
  // does not count as the program's change. With AppendedFile, log.bin keeps kOldLines.
  Redirection output(collision.standardOutput, mFolder / "log.bin");
  // -1 for Captured and Closed; closing is expressed through confinement.closed instead.
  confinement.standardOutput = output.descriptor();
  // With Captured this opens nothing, and log.descriptor() is not used.
  Redirection log(collision.logOnDescriptorThree ? StandardOutput::AppendedFile : StandardOutput::Captured, mFolder / "log.bin");
  if (collision.logOnDescriptorThree)
    confinement.descriptors.emplace_back(3, log.descriptor());
  const StandIns standIns = {{"OUT/", mFolder.path().string() + "/"}};
  // Taken after all setup, so only what the program does changes it.
  const auto before = snapshot(mFolder.path());

  const ProgramRun refused = run(expanded(collision.args, standIns), confinement);
  // The test's copy of the reading end is closed only after the run has ended.
  if (audio)
    audio->closeReadingEnd();

  // -1 means the deadline passed; ASSERT stops the test, since the other checks would mean
  // nothing.
  ASSERT_NE(refused.exitCode, -1) << "still at work after " << kDeadline.count() << " s: " << refused.err;
  // Exit code 2 is expected for every refusal in the table.
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_EQ(refused.err, collision.message.empty() ? "" : "kestrolumenfold: " + expanded(collision.message, standIns) + "\n");
  // For Pipe, this is what the reader drained; otherwise it is the runner's capture. With File and
  // AppendedFile, bytes written to log.bin show up in the snapshot check instead.
  const std::string taken = output.taken(refused);
  EXPECT_TRUE(taken.empty()) << "standard output took " << taken.size() << " bytes: " << testing::PrintToString(taken.substr(0, 200));
  // No file in the folder may be created, removed or changed; the refusal must come before any
  // work.
  EXPECT_EQ(snapshot(mFolder.path()), before);
}

// Message tails: two outputs on one file, an output over an input of another kind, two readers of
// standard input, and no stream left for the report.
const std::string kOwnFiles = " are one file: each output needs a file of its own";
const std::string kOwnKind = " are one file: an output may replace only an input of its own kind";
const std::string kOneReader = " both read standard input: only one of them can";
const std::string kBothStreams = " take standard output and standard error: the report needs one of them, or --quiet";

// Fields go in order: name, args, message, linked, standardOutput, standardInput,
// closedStandardError, logOnDescriptorThree. For example, DescriptorAndTheFileItIsOpenOn ends with
// false, true, which opens descriptor 3 on log.bin. Each message names an output first and then
// the input or second output, in the order the two appear in args.
INSTANTIATE_TEST_SUITE_P(
  Table, Collisions,
  testing::Values(
    Collision{"OutputsOfOneName", {"render", "OUT/in.wav", "OUT/same.wav", "--save-state", "OUT/same.wav"},
              R"(OUTPUT "OUT/same.wav" and --save-state "OUT/same.wav")" + kOwnFiles},
    Collision{"SymbolicLinkToAnAbsentOutput", {"render", "OUT/in.wav", "OUT/out.wav", "--save-preset", "OUT/link.fxp"},
              R"(OUTPUT "OUT/out.wav" and --save-preset "OUT/link.fxp")" + kOwnFiles, Linked::SymbolicToAbsent},
    Collision{"SymbolicLinkToAnExistingOutput", {"render", "OUT/in.wav", "OUT/out.wav", "--save-preset", "OUT/link.fxp"},
              R"(OUTPUT "OUT/out.wav" and --save-preset "OUT/link.fxp")" + kOwnFiles, Linked::SymbolicToExisting},
    Collision{"HardLinksOfOneFile", {"render", "OUT/in.wav", "OUT/h1.wav", "--save-state", "OUT/h2.json"},
              R"(OUTPUT "OUT/h1.wav" and --save-state "OUT/h2.json")" + kOwnFiles, Linked::Hard},
    Collision{"EditorOutputsByTwoPaths", {"editor", "--png", "OUT/p.png", "--save-state", "OUT/./p.png", "--seconds", "0.1"},
              R"(--png "OUT/p.png" and --save-state "OUT/./p.png")" + kOwnFiles},
    Collision{"StandardOutputByNameOnAFile", {"render", "OUT/in.wav", "-", "--save-state", "/dev/stdout"},
              R"(OUTPUT "-" and --save-state "/dev/stdout")" + kOwnFiles, Linked::No, StandardOutput::File},
    Collision{"StandardOutputByNameOnAPipe", {"render", "OUT/in.wav", "-", "--save-state", "/dev/stdout"},
              R"(OUTPUT "-" and --save-state "/dev/stdout")" + kOwnFiles, Linked::No, StandardOutput::Pipe},
    Collision{"StandardOutputByDescriptor", {"render", "OUT/in.wav", "-", "--save-state", "/dev/fd/1"},
              R"(OUTPUT "-" and --save-state "/dev/fd/1")" + kOwnFiles, Linked::No, StandardOutput::File},
    Collision{"TheFileStandardOutputIsOpenOn", {"render", "OUT/in.wav", "-", "--save-state", "OUT/log.bin"},
              R"(OUTPUT "-" and --save-state "OUT/log.bin")" + kOwnFiles, Linked::No, StandardOutput::AppendedFile},
    Collision{"StateOverTheAudioInput", {"render", "OUT/in.wav", "OUT/o.wav", "--save-state", "OUT/in.wav"},
              R"(--save-state "OUT/in.wav" and INPUT "OUT/in.wav")" + kOwnKind},
    Collision{"PresetOverTheAudioInput", {"render", "OUT/in.wav", "OUT/o.wav", "--save-preset", "OUT/in.wav"},
              R"(--save-preset "OUT/in.wav" and INPUT "OUT/in.wav")" + kOwnKind},
    Collision{"PictureOverTheEditorInput", {"editor", "--input", "OUT/in.wav", "--png", "OUT/in.wav", "--seconds", "0.1"},
              R"(--png "OUT/in.wav" and --input "OUT/in.wav")" + kOwnKind},
    Collision{"StateOverTheSettings",
              {"render", "OUT/in.wav", "OUT/o.wav", "--settings", "OUT/set.txt", "--save-state", "OUT/set.txt"},
              R"(--save-state "OUT/set.txt" and --settings "OUT/set.txt")" + kOwnKind},
    Collision{"PictureOverTheEvents", {"editor", "--png", "OUT/ee.txt", "--events", "OUT/ee.txt", "--seconds", "0.1"},
              R"(--png "OUT/ee.txt" and --events "OUT/ee.txt")" + kOwnKind},
    Collision{"AudioAndSettingsFromStandardInput", {"render", "-", "OUT/o.wav", "--settings", "/dev/stdin"},
              R"(INPUT "-" and --settings "/dev/stdin")" + kOneReader, Linked::No, StandardOutput::Captured, StandardInput::PipedAudio},
    Collision{"AudioAndStateFromStandardInput", {"render", "-", "OUT/o.wav", "--state", "-"},
              R"(INPUT "-" and --state "-")" + kOneReader, Linked::No, StandardOutput::Captured, StandardInput::PipedAudio},
    Collision{"StandardErrorByTwoNames",
              {"render", "OUT/in.wav", "OUT/o.wav", "--save-state", "/dev/stderr", "--save-preset", "/dev/fd/2", "--quiet"},
              R"(--save-state "/dev/stderr" and --save-preset "/dev/fd/2")" + kOwnFiles},
    Collision{"DescriptorAndTheFileItIsOpenOn",
              {"render", "OUT/in.wav", "OUT/o.wav", "--save-state", "/proc/self/fd/3", "--save-preset", "OUT/log.bin"},
              R"(--save-state "/proc/self/fd/3" and --save-preset "OUT/log.bin")" + kOwnFiles, Linked::No, StandardOutput::Captured,
              StandardInput::Own, false, true},
    Collision{"NewFilesInOneFolderByTwoPaths", {"render", "OUT/in.wav", "OUT/a/x.wav", "--save-state", "OUT/b/x.wav"},
              R"(OUTPUT "OUT/a/x.wav" and --save-state "OUT/b/x.wav")" + kOwnFiles, Linked::BindMount},
    Collision{"EditorOutputsInOneFolderByTwoPaths",
              {"editor", "--png", "OUT/a/x.png", "--save-state", "OUT/b/x.png", "--seconds", "0.1"},
              R"(--png "OUT/a/x.png" and --save-state "OUT/b/x.png")" + kOwnFiles, Linked::BindMount},
    Collision{"ReportWithoutAStream", {"render", "OUT/in.wav", "-", "--save-state", "/dev/stderr"},
              R"(OUTPUT "-" and --save-state "/dev/stderr")" + kBothStreams},
    Collision{"AudioToAClosedStandardOutputByName", {"render", "OUT/in.wav", "/dev/stdout"},
              R"(cannot write "/dev/stdout": standard output is closed)", Linked::No, StandardOutput::Closed},
    Collision{"AudioToAClosedStandardOutput", {"render", "OUT/in.wav", "-", "--quiet"},
              R"(cannot write "-": standard output is closed)", Linked::No, StandardOutput::Closed},
    Collision{"StateToAClosedStandardOutputByDescriptor", {"render", "OUT/in.wav", "OUT/o.wav", "--save-state", "/dev/fd/1"},
              R"(cannot write "/dev/fd/1": standard output is closed)", Linked::No, StandardOutput::Closed},
    Collision{"TestSignalToAClosedStandardOutput", {"testsignal", "/dev/stdout", "--seconds", "0.1"},
              R"(cannot write "/dev/stdout": standard output is closed)", Linked::No, StandardOutput::Closed},
    Collision{"PictureToAClosedStandardOutput", {"editor", "--png", "/dev/stdout", "--seconds", "0.1"},
              R"(cannot write "/dev/stdout": standard output is closed)", Linked::No, StandardOutput::Closed},
    Collision{"StateToAClosedStandardError", {"render", "OUT/in.wav", "OUT/o.wav", "--save-state", "/dev/stderr"}, "", Linked::No,
              StandardOutput::Captured, StandardInput::Own, true},
    Collision{"StateToADescriptorNotOpen", {"render", "OUT/in.wav", "OUT/o.wav", "--save-state", "/dev/fd/7"},
              R"(cannot write "/dev/fd/7": descriptor 7 is closed)"},
    Collision{"StateToStandardInput", {"render", "OUT/in.wav", "OUT/o.wav", "--save-state", "/proc/self/fd/0"},
              R"(cannot write "/proc/self/fd/0": standard input is open for reading only)", Linked::No, StandardOutput::Captured,
              StandardInput::PipedAudio},
    Collision{"AudioFromAClosedStandardInput", {"render", "-", "OUT/o.wav"}, R"(cannot read "-": standard input is closed)", Linked::No,
              StandardOutput::Captured, StandardInput::Closed},
    Collision{"SettingsFromAClosedStandardInput", {"render", "OUT/in.wav", "OUT/o.wav", "--settings", "-"},
              R"(cannot read "-": standard input is closed)", Linked::No, StandardOutput::Captured, StandardInput::Closed},
    Collision{"SettingsFromAClosedStandardInputByName", {"render", "OUT/in.wav", "OUT/o.wav", "--settings", "/dev/stdin"},
              R"(cannot read "/dev/stdin": standard input is closed)", Linked::No, StandardOutput::Captured, StandardInput::Closed},
    Collision{"EventsFromAClosedStandardInput", {"editor", "--png", "OUT/e.png", "--events", "/dev/stdin", "--seconds", "0.1"},
              R"(cannot read "/dev/stdin": standard input is closed)", Linked::No, StandardOutput::Captured, StandardInput::Closed}),
  caseName);

// How the render names in.wav as its output.
enum class OtherName
{
  None,         // in.wav itself
  SymbolicLink, // OUT/link.wav -> in.wav
  HardLink,     // OUT/h2.wav, a second link of in.wav
};

// One way a render can name its own input as its output.
struct AudioInPlace : NamedCase
{
  // File name in mFolder given as OUTPUT; it is created as a link when otherName asks for one.
  std::string destination;
  OtherName otherName = OtherName::None;
};

class AudioOverItsInput : public FileRoles, public testing::WithParamInterface<AudioInPlace>
{
};

TEST_P(AudioOverItsInput, ReplacesItWithTheRender)
{
  const AudioInPlace& inPlace = GetParam();
  // The target is relative, so link.wav resolves to in.wav in the same folder.
  if (inPlace.otherName == OtherName::SymbolicLink)
    std::filesystem::create_symlink("in.wav", mFolder / inPlace.destination);
  if (inPlace.otherName == OtherName::HardLink)
    std::filesystem::create_hard_link(mFolder / "in.wav", mFolder / inPlace.destination);
  // in.wav, not the link, is backdated, so rewritten() shows that the write reached the input
  // itself.
  backdate("in.wav");

  const ProgramRun rendered = run({"render", in(), at(inPlace.destination), "--quiet"});

  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  EXPECT_TRUE(rewritten("in.wav")) << "in.wav is as it was";
  // Both names must read back as a full render; for SameName, in.wav is read twice.
  for (const std::string& name : {std::string("in.wav"), inPlace.destination})
    EXPECT_EQ(readAudio(mFolder / name).frames(), kFrames) << name;
  if (inPlace.otherName == OtherName::SymbolicLink)
  {
    // The link must still be a link, not a regular file put in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(mFolder / inPlace.destination));
  }
  if (inPlace.otherName == OtherName::HardLink)
  {
    // Writing a new file and renaming it over in.wav would leave h2.wav on the old inode:
    // equivalent would fail, and the count would drop to 1.
    EXPECT_TRUE(std::filesystem::equivalent(mFolder / "in.wav", mFolder / inPlace.destination));
    EXPECT_EQ(std::filesystem::hard_link_count(mFolder / "in.wav"), 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, AudioOverItsInput,
                         testing::Values(AudioInPlace{"SameName", "in.wav"},
                                         AudioInPlace{"SymbolicLink", "link.wav", OtherName::SymbolicLink},
                                         AudioInPlace{"HardLink", "h2.wav", OtherName::HardLink}),
                         caseName);

// load and save are the option pair for one format; file is the name both runs use.
struct SettingsInPlace : NamedCase
{
  std::string load;
  std::string save;
  std::string file;
};

class SettingsOverTheirInput : public FileRoles, public testing::WithParamInterface<SettingsInPlace>
{
};

// The file, first saved by a render that changed a parameter, is read and then saved again: it
// still holds that change.
TEST_P(SettingsOverTheirInput, RewriteItWithWhatItHeld)
{
  const SettingsInPlace& inPlace = GetParam();
  // The first run changes a parameter and saves it, so the file holds more than defaults.
  const ProgramRun first = run({"render", in(), at("first.wav"), "--quiet", "--set", "Comp. Ratio=8", inPlace.save, at(inPlace.file)});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string held = readWhole(mFolder / inPlace.file);
  backdate(inPlace.file);

  // One run loads the file and saves over it; the save must not truncate the file before it is
  // read.
  const ProgramRun again = run({"render", in(), at("o.wav"), "--quiet", inPlace.load, at(inPlace.file), inPlace.save, at(inPlace.file)});

  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(rewritten(inPlace.file)) << inPlace.file << " is as it was";
  // Compared with == inside EXPECT_TRUE, so a mismatch prints no file contents.
  EXPECT_TRUE(readWhole(mFolder / inPlace.file) == held) << inPlace.file << " lost what it held";
  EXPECT_EQ(readAudio(mFolder / "o.wav").frames(), kFrames);
}

INSTANTIATE_TEST_SUITE_P(Table, SettingsOverTheirInput,
                         testing::Values(SettingsInPlace{"State", "--state", "--save-state", "s.json"},
                                         SettingsInPlace{"Preset", "--preset", "--save-preset", "p.fxp"}),
                         caseName);

// How standard output is set up for one route.
struct OutputRoute : NamedCase
{
  StandardOutput kind;
};

class AudioOnStandardOutputByName : public FileRoles, public testing::WithParamInterface<OutputRoute>
{
};

// Standard output holds the WAV and nothing else; a file there is written through, not replaced.
TEST_P(AudioOnStandardOutputByName, LeavesItToTheAudioAndTheReportToStandardError)
{
  // With Pipe, log.bin is never created, and inodeOf gives 0; the inode is compared only for File.
  Redirection output(GetParam().kind, mFolder / "log.bin");
  const ino_t inode = inodeOf(mFolder / "log.bin");
  Confinement confinement;
  confinement.standardOutput = output.descriptor();

  // No --quiet, so a report is written, and it must go to standard error.
  const ProgramRun rendered = run({"render", in(), "/dev/stdout"}, confinement);
  // Pipe gives the drained bytes; File gives log.bin read back.
  const std::string audio = GetParam().kind == StandardOutput::Pipe ? output.taken(rendered) : readWhole(mFolder / "log.bin");

  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  // For example: rendered "<folder>/in.wav" -> "/dev/stdout": 16000 frames.
  EXPECT_THAT(rendered.err, StartsWith("rendered \"" + in() + "\" -> \"/dev/stdout\": " + std::to_string(kFrames) + " frames"));
  // Equal only when standard output starts with the WAV and holds nothing after it.
  EXPECT_EQ(riffLength(audio), audio.size()) << "standard output holds more, or less, than a WAV";
  // readAudio takes a path, so the bytes are copied into mCapture first.
  std::ofstream(mCapture / "audio.wav", std::ios::binary) << audio;
  EXPECT_EQ(readAudio(mCapture / "audio.wav").frames(), kFrames);
  if (GetParam().kind == StandardOutput::File)
  {
    // A new inode would mean the program replaced log.bin instead of writing through the open
    // descriptor.
    EXPECT_EQ(inodeOf(mFolder / "log.bin"), inode) << "the file standard output is open on was replaced";
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, AudioOnStandardOutputByName,
                         testing::Values(OutputRoute{"Pipe", StandardOutput::Pipe}, OutputRoute{"File", StandardOutput::File}),
                         caseName);

TEST_F(FileRoles, StateOnStandardOutputLeavesItToTheStateAndTheJsonReportToStandardError)
{
  // The reference comes from a separate run that saves to a file of its own.
  const nlohmann::json state = nlohmann::json::parse(savedState({}));
  Redirection output(StandardOutput::File, mFolder / "log.bin");
  Confinement confinement;
  confinement.standardOutput = output.descriptor();

  const ProgramRun rendered = run({"render", in(), at("o.wav"), "--save-state", "-", "--json"}, confinement);
  const std::string written = readWhole(mFolder / "log.bin");

  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  // accept fails on trailing data, so this proves standard output holds exactly one document.
  ASSERT_TRUE(nlohmann::json::accept(written)) << "standard output is not one JSON document: " << written;
  // Compared as JSON values, so key order and spacing do not matter.
  EXPECT_EQ(nlohmann::json::parse(written), state);
  ASSERT_TRUE(nlohmann::json::accept(rendered.err)) << "standard error is not the report alone: " << rendered.err;
  // The report's "frames" must be 16000.
  EXPECT_EQ(nlohmann::json::parse(rendered.err)["frames"], kFrames);
}

struct DescriptorName : NamedCase
{
  // How --save-state names it.
  std::string named;
  // The descriptor open on OUT/log.bin for appending, as `N>>log.bin`.
  int descriptor;
};

class StateOnAnOpenDescriptor : public FileRoles, public testing::WithParamInterface<DescriptorName>
{
};

// The log keeps its lines and its inode: the state is added through the descriptor, and the report
// goes to the standard stream that the state leaves free.
TEST_P(StateOnAnOpenDescriptor, IsAppendedThroughIt)
{
  // The state is saved with default settings by a separate run, then compared byte for byte.
  const DescriptorName& name = GetParam();
  const std::string state = savedState({});
  // Written after savedState and before the append open, which needs the file to exist.
  std::ofstream(mFolder / "log.bin") << kOldLines;
  const ino_t inode = inodeOf(mFolder / "log.bin");
  Redirection log(StandardOutput::AppendedFile, mFolder / "log.bin");
  Confinement confinement;
  // Descriptors 1 and 2 replace a standard stream; any other number is added as an extra
  // descriptor in the child.
  if (name.descriptor == STDOUT_FILENO)
    confinement.standardOutput = log.descriptor();
  else if (name.descriptor == STDERR_FILENO)
    confinement.standardError = log.descriptor();
  else
    confinement.descriptors.emplace_back(name.descriptor, log.descriptor());

  // No --quiet, so a report is written, and its stream shows which one the program chose.
  const ProgramRun rendered = run({"render", in(), at("o.wav"), "--save-state", name.named}, confinement);

  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  EXPECT_EQ(inodeOf(mFolder / "log.bin"), inode) << "log.bin was replaced";
  // The state must follow the old lines exactly; truncating or writing at offset 0 would lose
  // them.
  EXPECT_EQ(readWhole(mFolder / "log.bin"), kOldLines + state);
  // The report goes to the standard stream the state leaves free: standard error when the state
  // takes standard output, and standard output in every other case.
  const std::string& report = name.descriptor == STDOUT_FILENO ? rendered.err : rendered.out;
  EXPECT_THAT(report, StartsWith("rendered \"" + in() + "\" -> \"" + at("o.wav") + "\": "));
}

INSTANTIATE_TEST_SUITE_P(Names, StateOnAnOpenDescriptor,
                         testing::Values(DescriptorName{"StandardOutput", "/dev/stdout", STDOUT_FILENO},
                                         DescriptorName{"StandardError", "/dev/stderr", STDERR_FILENO},
                                         DescriptorName{"StandardErrorByNumber", "/dev/fd/2", STDERR_FILENO},
                                         DescriptorName{"ThirdDescriptor", "/dev/fd/3", 3},
                                         DescriptorName{"ThirdDescriptorOfTheProcess", "/proc/self/fd/3", 3}),
                         caseName);

// As `exec 3<>v; rm v; render in.wav /proc/self/fd/3`: the link reads "OUT/v (deleted)", which
// names another file, left as it was.
TEST_F(FileRoles, AudioOnADescriptorOfADeletedFileIsWrittenThroughIt)
{
  // Opened read and write so that the test can read back what the program writes.
  const int deleted = open((mFolder / "v").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(deleted, 0);
  // The name goes, but the open descriptor keeps the file alive.
  std::filesystem::remove(mFolder / "v");
  // A regular file under the name the descriptor's link reads, so a write that followed that text
  // as a path would show up here.
  std::ofstream(mFolder / "v (deleted)") << kOldLines;
  Confinement confinement;
  // The test's descriptor becomes descriptor 3 in the child.
  confinement.descriptors.emplace_back(3, deleted);

  const ProgramRun rendered = run({"render", in(), "/proc/self/fd/3", "--quiet"}, confinement);
  // A 1 MiB buffer is the most that is read back.
  std::string audio(1 << 20, '\0');
  // pread reads from offset 0 whatever the descriptor's shared offset is after the program's
  // writes.
  const ssize_t length = pread(deleted, audio.data(), audio.size(), 0);
  close(deleted);

  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  EXPECT_EQ(readWhole(mFolder / "v (deleted)"), kOldLines);
  // A failed pread returns -1, which is clamped to an empty string.
  audio.resize(static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
  EXPECT_EQ(riffLength(audio), audio.size()) << "the deleted file holds more, or less, than a WAV";
  std::ofstream(mCapture / "audio.wav", std::ios::binary) << audio;
  EXPECT_EQ(readAudio(mCapture / "audio.wav").frames(), kFrames);
}

// Whether standard input is a pipe or a regular file.
struct InputRoute : NamedCase
{
  bool piped;
};

class StateFromStandardInput : public FileRoles, public testing::WithParamInterface<InputRoute>
{
};

TEST_P(StateFromStandardInput, IsApplied)
{
  // Saves with Comp. Ratio=8, so a state that is applied differs from defaults; it also writes
  // reference.json, which the file route opens.
  const std::string given = savedState({"--set", "Comp. Ratio=8"});
  std::optional<FedPipe> pipe;
  int file = -1;
  // Pipe carries the saved bytes; File opens reference.json itself, so both routes feed the same
  // bytes.
  if (GetParam().piped)
    pipe.emplace(given);
  else
    file = open((mFolder / "reference.json").c_str(), O_RDONLY | O_CLOEXEC);
  Confinement confinement;
  confinement.standardInput = pipe ? pipe->readingEnd() : file;
  // Fails when the open did, since -1 would leave the runner's own input in place.
  ASSERT_GE(confinement.standardInput, 0);

  const ProgramRun rendered = run({"render", in(), at("o.wav"), "--quiet", "--state", "-", "--save-state", at("s.json")}, confinement);
  // The test's descriptors close only after the run has ended.
  if (pipe)
    pipe->closeReadingEnd();
  else
    close(file);

  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  // s.json must match the given state byte for byte, so everything read from standard input was
  // applied.
  EXPECT_EQ(readWhole(mFolder / "s.json"), given);
}

INSTANTIATE_TEST_SUITE_P(Routes, StateFromStandardInput, testing::Values(InputRoute{"File", false}, InputRoute{"Pipe", true}),
                         caseName);

// A preset is a regular file, as LOAD takes it: given on standard input, as `--preset - < p.fxp`.
TEST_F(FileRoles, PresetFromStandardInputIsLoaded)
{
  // The expected state: what a direct --set Comp. Ratio=8 saves.
  const std::string given = savedState({"--set", "Comp. Ratio=8"});
  // Saves the same change as a preset, to be loaded back through standard input.
  ASSERT_EQ(run({"render", in(), at("first.wav"), "--quiet", "--set", "Comp. Ratio=8", "--save-preset", at("p.fxp")}).exitCode, 0);
  Confinement confinement;
  // A regular file on standard input, not a pipe.
  confinement.standardInput = open((mFolder / "p.fxp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(confinement.standardInput, 0);

  const ProgramRun rendered = run({"render", in(), at("o.wav"), "--quiet", "--preset", "-", "--save-state", at("s.json")}, confinement);
  close(confinement.standardInput);

  ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
  // Loading the preset must give the same state as setting the parameter directly.
  EXPECT_EQ(readWhole(mFolder / "s.json"), given);
}

} // namespace

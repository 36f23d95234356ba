// The files a user names for the program to read: settings, a state, a preset, editor actions,
// and a preset chosen with the editor's LOAD. One reader serves them all: at most 4 MB, a FIFO
// waited for where a command takes streams and refused where LOAD would hang, signals heard while
// it waits, and what a message quotes of a file escaped.

#include "e2e/BackgroundProgram.h"
#include "e2e/EditorPicture.h"
#include "e2e/RunProgram.h"
#include "support/NamedCase.h"
#include "support/Pipes.h"
#include "support/TestAudioFiles.h"
#include "vocabulary/Parameters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>

namespace
{

using namespace kl::test;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

constexpr double kStartingRatio = 8.0;

struct Folder
{
  Folder() { writeAudio(folder / "in.wav", makeSines(48000, 2, 4800, SF_FORMAT_WAV | SF_FORMAT_PCM_16)); }

  std::string at(const std::string& name) const { return (folder / name).string(); }
  std::vector<std::string> render(std::vector<std::string> options) const
  {
    std::vector<std::string> args = {"render", at("in.wav"), at("out.wav"), "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }
  std::vector<std::string> editor(std::vector<std::string> options) const
  {
    std::vector<std::string> args = {"editor", "--seconds", "0.2", "--png", at("e.png"), "--set", "Comp. Ratio=8",
                                     "--save-state", at("state.json")};
    args.insert(args.end(), options.begin(), options.end());
    return args;
  }
  bool wroteNothing() const
  {
    const auto names = folder.entries();
    return std::none_of(names.begin(), names.end(), [](const std::string& n) {
      return n.rfind("out", 0) == 0 || n.rfind("e.png", 0) == 0 || n == "state.json" || n.find(".partial-") != std::string::npos;
    });
  }

  ScratchFolder folder;
};

double savedRatio(const std::filesystem::path& state)
{
  return nlohmann::json::parse(readWhole(state))["params"][static_cast<std::size_t>(kParamCompRatio)]["value"].get<double>();
}

// One place that reads a user's file.
struct Reader : NamedCase
{
  bool takesStreams;        // a FIFO is waited for, a device read up to the bound
  const char* messagePart;  // how its messages name the file; none for LOAD, which shows a box
  std::function<std::vector<std::string>(Folder&, const std::string& file)> args;
};

enum class FileKind
{
  Huge,         // 1 GB, none of it on disk
  Folder,
  EndlessDevice,
  SilentFifo,   // its writer opens it and never writes
};

struct FileCase : NamedCase
{
  FileKind kind;
};

const FileCase kFileCases[] = {
  {"Huge", FileKind::Huge}, {"Folder", FileKind::Folder}, {"EndlessDevice", FileKind::EndlessDevice}, {"SilentFifo", FileKind::SilentFifo}};

const Reader kReaders[] = {
  {"Settings", true, "settings file ", [](Folder& f, const std::string& file) { return f.render({"--settings", file}); }},
  {"State", true, "state ", [](Folder& f, const std::string& file) { return f.render({"--state", file}); }},
  {"Preset", false, "preset ", [](Folder& f, const std::string& file) { return f.render({"--preset", file}); }},
  {"Events", true, "events file ", [](Folder& f, const std::string& file) { return f.editor({"--events", file}); }},
  {"Load", false, nullptr,
   [](Folder& f, const std::string& file) {
     std::ofstream(f.folder / "load.txt") << "click " << kLoadX << " " << kFooterY << "\nprompt " << file << "\n";
     return f.editor({"--events", f.at("load.txt")});
   }},
};

std::string prepared(Folder& f, FileKind kind)
{
  switch (kind)
  {
    case FileKind::Huge:
      std::ofstream(f.folder / "huge");
      std::filesystem::resize_file(f.folder / "huge", 1'000'000'000);
      return f.at("huge");
    case FileKind::Folder:
      std::filesystem::create_directory(f.folder / "folder");
      return f.at("folder");
    case FileKind::EndlessDevice:
      return "/dev/zero";
    case FileKind::SilentFifo:
      mkfifo(f.at("fifo").c_str(), 0644);
      return f.at("fifo");
  }
  return {};
}

class EveryReader : public testing::TestWithParam<std::tuple<Reader, FileCase>>
{
};

TEST_P(EveryReader, RefusesWhatNoUserFileIsAndHearsSignalsWhileItWaits)
{
  const auto& [reader, fileCase] = GetParam();
  const FileKind kind = fileCase.kind;
  Folder f;
  const std::string file = prepared(f, kind);
  BackgroundProgram program(reader.args(f, file), f.folder.path(), {});
  int writer = -1;
  if (kind == FileKind::SilentFifo && reader.takesStreams)
  {
    writer = openFifoOnceRead(file, [&] { return program.running(); });
    ASSERT_GE(writer, 0) << "the program did not wait for the FIFO";
    program.signal(SIGINT);
  }
  const ProgramRun run = program.wait(std::chrono::seconds(60));
  if (writer >= 0)
    close(writer);

  if (!reader.messagePart)
  {
    // LOAD tells its user in a message box and changes nothing.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Picture(f.folder / "e.png").at(kMessageBoxX, kMessageBoxY), kMessageBoxPanel);
    EXPECT_EQ(savedRatio(f.folder / "state.json"), kStartingRatio);
    return;
  }
  if (writer >= 0)
  {
    EXPECT_EQ(run.exitCode, 130) << run.err;
    EXPECT_EQ(run.err, "kestrolumenfold: interrupted\n");
    EXPECT_TRUE(f.wroteNothing());
    return;
  }
  const bool regularOnly = !reader.takesStreams && (kind == FileKind::EndlessDevice || kind == FileKind::SilentFifo);
  const std::string reason = regularOnly                  ? "it is not a regular file"
                             : kind == FileKind::Folder   ? "it is a folder"
                                                          : "is larger than 4 MB";
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_THAT(run.err, StartsWith("kestrolumenfold: "));
  EXPECT_THAT(run.err, HasSubstr(reader.messagePart + ("\"" + file + "\"")));
  EXPECT_THAT(run.err, HasSubstr(reason));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(f.wroteNothing());
}

INSTANTIATE_TEST_SUITE_P(Files, EveryReader, testing::Combine(testing::ValuesIn(kReaders), testing::ValuesIn(kFileCases)), caseName);

// What a settings file holds reaches the terminal cut and escaped, whichever message shows it.
// A title for the terminal's window, and a byte that C strings end at.
constexpr char kControlBytes[] = "Comp. Ratio=4\n\x1b]0;owned\a\0tail\n";

struct SettingsCase : NamedCase
{
  std::string content;
  std::string messagePart;
};

class SettingsFileContent : public testing::TestWithParam<SettingsCase>
{
};

TEST_P(SettingsFileContent, IsQuotedEscapedAndCut)
{
  const SettingsCase& c = GetParam();
  Folder f;
  std::ofstream(f.folder / "settings.txt", std::ios::binary) << c.content;
  const ProgramRun run = runKestrolumenfold(f.render({"--settings", f.at("settings.txt")}), f.folder.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, StartsWith("kestrolumenfold: "));
  EXPECT_THAT(run.err, HasSubstr(c.messagePart));
  const auto control = [](unsigned char byte) { return byte < 0x20 || byte == 0x7f; };
  ASSERT_THAT(run.err, EndsWith("\n"));
  EXPECT_TRUE(std::none_of(run.err.begin(), std::prev(run.err.end()), control)) << run.err;
  EXPECT_TRUE(f.wroteNothing());
}

INSTANTIATE_TEST_SUITE_P(
  Lines, SettingsFileContent,
  testing::Values(
    SettingsCase{"ControlBytes", std::string(kControlBytes, sizeof kControlBytes - 1),
                 R"(settings.txt", line 2: expected NAME_OR_INDEX=VALUE, got "\x1b]0;owned\x07\x00tail")"},
    SettingsCase{"LongLine", std::string(200, 'a'), "settings.txt\", line 1: expected NAME_OR_INDEX=VALUE, got \"" + std::string(80, 'a') + "...\"\n"},
    SettingsCase{"ControlBytesInAName", "\x1b[2JComp. Ratio\a=3\n", R"(unknown parameter "\x1b[2JComp. Ratio\x07")"},
    SettingsCase{"LongValueOutOfRange", "Comp. Ratio=" + std::string(4998, '0') + "25\n", "value " + std::string(80, '0') + "... is out of range"},
    SettingsCase{"TabInAValueOutOfRange", "Eq Freq 0=30000\tHz\n", R"(value 30000\tHz is out of range)"}),
  caseName);

// As `--settings /dev/stdin` with the settings piped in.
TEST(SettingsFile, IsReadFromAStream)
{
  Folder f;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const std::string settings = "Comp. Ratio=3\n";
  ASSERT_EQ(write(pipeEnds[1], settings.data(), settings.size()), static_cast<ssize_t>(settings.size()));
  close(pipeEnds[1]);
  const ProgramRun run = StartedProgram(f.render({"--settings", "/dev/stdin", "--save-state", f.at("saved.json")}),
                                        f.folder.path(), {}, pipeEnds[0])
                           .wait();
  close(pipeEnds[0]);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(savedRatio(f.folder / "saved.json"), 3.0);
}

} // namespace

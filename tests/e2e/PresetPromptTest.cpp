// LOAD and SAVE through the editor's file prompt, as a user answers it: the preset goes where the
// user means, and what cannot be done is said in a message box and changes nothing.

#include "e2e/EditorPicture.h"
#include "e2e/RunProgram.h"
#include "support/NamedCase.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <functional>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

using namespace kl::test;

// The footer's LOAD and SAVE buttons.
constexpr int kSaveX = 895;
// One line of the events file: the word click, x, then y, ended by a newline so a prompt line can
// follow.
const std::string kLoadClick = "click " + std::to_string(kLoadX) + " " + std::to_string(kFooterY) + "\n";
const std::string kSaveClick = "click " + std::to_string(kSaveX) + " " + std::to_string(kFooterY) + "\n";

// The ratio the editor starts with, and the one the good preset holds.
constexpr double kStartingRatio = 8.0;
// The value the test's own render saves into good.fxp through "Comp. Ratio=3".
constexpr double kPresetRatio = 3.0;

struct PromptFolder
{
  // Joining here keeps a FIFO reader thread that no check joined from ending the test in
  // std::terminate, which destroying a joinable std::thread does.
  ~PromptFolder()
  {
    if (fifoReader.joinable())
      fifoReader.join();
  }
  std::filesystem::path operator/(const std::string& name) const { return folder / name; }
  std::string at(const std::string& name) const { return (folder / name).string(); }

  ScratchFolder folder;
  std::thread fifoReader;
  std::string fifoBytes;
};

// prepare runs before the editor starts, messageBox says whether the editor must show its message
// box, and check runs last on the folder.
struct PromptCase : NamedCase
{
  std::string action; // kLoadClick or kSaveClick
  std::string answer; // the file named in the prompt, inside the folder
  std::function<void(PromptFolder&)> prepare;
  bool messageBox;
  std::function<void(PromptFolder&)> check;
};

class PresetPrompt : public testing::TestWithParam<PromptCase>
{
};

bool isPreset(const std::string& bytes)
{
  // True when the bytes start with "CcnK" and the first "FPCh" sits at offset 8; nothing after
  // that is examined.
  return bytes.rfind("CcnK", 0) == 0 && bytes.find("FPCh") == 8;
}

double savedRatio(const std::filesystem::path& state)
{
  // The parameter is found by name, and 0.0 when absent matches neither expected ratio, so a
  // missing parameter fails the comparison.
  const nlohmann::json document = nlohmann::json::parse(readWhole(state));
  for (const auto& param : document["params"])
    if (param["name"] == "Comp. Ratio")
      return param["value"].get<double>();
  return 0.0;
}

TEST_P(PresetPrompt, GoesWhereTheUserMeansOrSaysWhyNot)
{
  const PromptCase& c = GetParam();
  PromptFolder f;
  writeAudio(f / "in.wav", makeSines(48000, 2, 4800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  // Every case gets good.fxp holding ratio 3, made before prepare runs, whether or not it uses it.
  ASSERT_EQ(runKestrolumenfold({"render", f.at("in.wav"), f.at("out.wav"), "--quiet", "--set", "Comp. Ratio=3", "--save-preset",
                                f.at("good.fxp")},
                               f.folder.path())
              .exitCode,
            0);
  c.prepare(f);
  std::ofstream(f / "events.txt") << c.action << "prompt " << f.at(c.answer) << "\n";

  // The editor starts at ratio 8, so a LOAD that took effect shows as 3 in the saved state and one
  // that did not shows as 8.
  const ProgramRun run = runKestrolumenfold({"editor", "--seconds", "0.2", "--png", f.at("e.png"), "--events", f.at("events.txt"),
                                             "--set", "Comp. Ratio=8", "--save-state", f.at("state.json")},
                                            f.folder.path());
  // A reader thread still blocked opening the FIFO is released: a nonblocking write open succeeds
  // only while a reader has it open, and closing it gives that reader end of file; if the reader
  // is gone the open fails and nothing happens.
  if (f.fifoReader.joinable())
    if (const int unblock = open(f.at(c.answer).c_str(), O_WRONLY | O_NONBLOCK); unblock >= 0)
      close(unblock);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The message box is judged by the colour of one pixel.
  EXPECT_EQ(Picture(f / "e.png").at(kMessageBoxX, kMessageBoxY) == kMessageBoxPanel, c.messageBox);
  // Only LOAD can change the ratio, so SAVE cases leave it unchecked.
  if (c.action == kLoadClick)
  {
    EXPECT_EQ(savedRatio(f / "state.json"), c.messageBox ? kStartingRatio : kPresetRatio);
  }
  const auto entries = f.folder.entries();
  // Whatever the outcome, no file whose name holds ".partial-" may remain in the folder.
  EXPECT_TRUE(std::none_of(entries.begin(), entries.end(), [](const std::string& n) { return n.find(".partial-") != std::string::npos; }));
  c.check(f);
}

void nothing(PromptFolder&) {}

std::vector<PromptCase> promptCases()
{
  return {
    {"LoadAPreset", kLoadClick, "good.fxp", nothing, false, nothing},
    {"SaveFollowsASymlink", kSaveClick, "link.fxp",
     [](PromptFolder& f) {
       std::ofstream(f / "target.fxp") << "old";
       // The link's target is relative, so it resolves inside the folder; check then wants the
       // link kept and the preset written through it.
       std::filesystem::create_symlink("target.fxp", f / "link.fxp");
     },
     false,
     [](PromptFolder& f) {
       EXPECT_TRUE(std::filesystem::is_symlink(f / "link.fxp"));
       EXPECT_TRUE(isPreset(readWhole(f / "target.fxp")));
     }},
    {"SaveKeepsAHardLink", kSaveClick, "mine.fxp",
     [](PromptFolder& f) {
       std::ofstream(f / "mine.fxp") << "old";
       // Two names for one inode: the count staying 2 and theirs.fxp reading as a preset show the
       // save wrote into that inode.
       std::filesystem::create_hard_link(f / "mine.fxp", f / "theirs.fxp");
     },
     false,
     [](PromptFolder& f) {
       EXPECT_EQ(std::filesystem::hard_link_count(f / "mine.fxp"), 2u);
       EXPECT_TRUE(isPreset(readWhole(f / "theirs.fxp")));
     }},
    {"SaveKeepsAPrivateFilePrivate", kSaveClick, "private.fxp",
     [](PromptFolder& f) {
       std::ofstream(f / "private.fxp") << "old";
       // The save must leave mode 0600 on the file and the preset in it.
       chmod(f.at("private.fxp").c_str(), 0600);
     },
     false,
     [](PromptFolder& f) {
       // If stat fails, info stays zeroed and the mode comparison fails.
       struct stat info{};
       stat(f.at("private.fxp").c_str(), &info);
       EXPECT_EQ(info.st_mode & 07777, 0600u);
       EXPECT_TRUE(isPreset(readWhole(f / "private.fxp")));
     }},
    {"SaveIntoAFifoKeepsIt", kSaveClick, "pipe.fxp",
     [](PromptFolder& f) {
       mkfifo(f.at("pipe.fxp").c_str(), 0644);
       // The thread's open for reading blocks until the program opens the FIFO to write; check
       // joins it before looking at the bytes.
       f.fifoReader = std::thread([&f] { f.fifoBytes = readWhole(f / "pipe.fxp"); });
     },
     false,
     [](PromptFolder& f) {
       f.fifoReader.join();
       EXPECT_TRUE(std::filesystem::is_fifo(f / "pipe.fxp"));
       EXPECT_TRUE(isPreset(f.fifoBytes));
     }},
    {"SaveIntoAMissingFolderIsRefused", kSaveClick, "missing/a.fxp", nothing, true,
     [](PromptFolder& f) { EXPECT_FALSE(std::filesystem::exists(f / "missing")); }},
    {"LoadRandomBytesChangesNothing", kLoadClick, "random.fxp",
     [](PromptFolder& f) {
       std::string bytes(3000, '\0');
       // A fixed seed makes the 3000 bytes the same on every run.
       std::mt19937 generator(20);
       for (char& b : bytes)
         b = static_cast<char>(generator());
       std::ofstream(f / "random.fxp", std::ios::binary) << bytes;
     },
     true, nothing},
    {"LoadAStateDocumentChangesNothing", kLoadClick, "state.fxp",
     [](PromptFolder& f) { std::ofstream(f / "state.fxp") << "{\"modulesOrder\":[0,1,2,3],\"params\":[]}"; },
     true, nothing},
    {"LoadFromAFifoNeverWaits", kLoadClick, "pipe.fxp", [](PromptFolder& f) { mkfifo(f.at("pipe.fxp").c_str(), 0644); }, true,
     nothing},
  };
}

INSTANTIATE_TEST_SUITE_P(Files, PresetPrompt, testing::ValuesIn(promptCases()), caseName);

} // namespace

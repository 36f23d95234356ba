/*
 * Renders half a second of stereo float audio through the program with extra options, then checks
 * three things: a saved state or preset brings back the same audio and the same state document;
 * --set and --settings apply after a loaded state or preset, in command-line order; and a damaged
 * or unreadable input fails before any output exists. The fixture writes in.wav once per test, and
 * render runs in the scratch folder, so every relative output and saved file lands beside it.
 */
#include "e2e/RunProgram.h"
#include "support/TestAudioFiles.h"
#include "vocabulary/PluginVersion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>

namespace
{

using namespace kl::test;
using testing::HasSubstr;
using testing::StartsWith;

using Bytes = std::vector<char>;

// An absent or unreadable file gives an empty vector, because the stream's iterator is at its end
// from the start.
Bytes readBytes(const std::filesystem::path& path)
{
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes)
{
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Picks the parameter by its position in "params", not by its name; in these tests index 69 holds
// the value given to "Comp. Ratio". A missing or non-numeric value makes get<double> throw, which
// fails the test.
double savedValue(const std::filesystem::path& stateFile, int paramIdx)
{
  return nlohmann::json::parse(readWhole(stateFile))["params"][static_cast<size_t>(paramIdx)]["value"].get<double>();
}

class StateAndPreset : public testing::Test
{
protected:
  // 22050 frames at 44100 Hz is half a second, which keeps each of the many renders below short.
  void SetUp() override { writeAudio(mFolder / "in.wav", makeSines(44100, 2, 22050, SF_FORMAT_WAV | SF_FORMAT_FLOAT)); }

  // The options go after the fixed arguments, so a test's own flags come last on the command line;
  // --quiet is on every run.
  ProgramRun render(const std::string& output, std::vector<std::string> options)
  {
    std::vector<std::string> args = {"render", (mFolder / "in.wav").string(), (mFolder / output).string(), "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    return runKestrolumenfold(args, mFolder.path());
  }

  std::string pathOf(const std::string& name) const { return (mFolder / name).string(); }

  ScratchFolder mFolder;
};

// A saved state or preset brings back the settings that made a render: rendering again from it
// gives the same audio and saves the same document.
TEST_F(StateAndPreset, SavedStateAndPresetReproduceTheRender)
{
  ASSERT_EQ(render("set.wav", {"--set", "Comp. Threshold=-30", "--set", "Comp. Ratio=8", "--set", "Eq On/Off 0=on",
                               "--set", "Eq Gain 0=9", "--save-state", pathOf("set.json"), "--save-preset",
                               pathOf("set.fxp")})
              .exitCode,
            0);
  const nlohmann::json document = nlohmann::json::parse(readWhole(mFolder / "set.json"));
  // A state saved with no reordering lists the four modules in their first order.
  EXPECT_EQ(document["modulesOrder"], nlohmann::json::parse("[0,1,2,3]"));
  EXPECT_EQ(document["version"], kPluginVersion);
  EXPECT_EQ(savedValue(mFolder / "set.json", 69), 8.0);

  const ProgramRun fromState = render("state.wav", {"--state", pathOf("set.json"), "--save-state", pathOf("state.json")});
  ASSERT_EQ(fromState.exitCode, 0) << fromState.err;
  const ProgramRun fromPreset = render("preset.wav", {"--preset", pathOf("set.fxp"), "--save-state", pathOf("preset.json")});
  ASSERT_EQ(fromPreset.exitCode, 0) << fromPreset.err;
  // A render with no options must differ from the reference; otherwise equal audio would not show
  // that the settings were carried over.
  ASSERT_EQ(render("plain.wav", {}).exitCode, 0);

  const AudioData reference = readAudio(mFolder / "set.wav");
  EXPECT_EQ(readAudio(mFolder / "state.wav").interleaved, reference.interleaved);
  EXPECT_EQ(readAudio(mFolder / "preset.wav").interleaved, reference.interleaved);
  EXPECT_NE(readAudio(mFolder / "plain.wav").interleaved, reference.interleaved);
  // Byte-equal documents show that loading and then saving again changes nothing, not even
  // formatting.
  EXPECT_EQ(readWhole(mFolder / "state.json"), readWhole(mFolder / "set.json"));
  EXPECT_EQ(readWhole(mFolder / "preset.json"), readWhole(mFolder / "set.json"));
}

TEST_F(StateAndPreset, SetAndSettingsApplyAfterTheStateAndPresetInCommandLineOrder)
{
  ASSERT_EQ(render("first.wav", {"--set", "Comp. Ratio=8", "--save-state", pathOf("ratio8.json"), "--save-preset",
                                 pathOf("ratio8.fxp")})
              .exitCode,
            0);
  std::ofstream(mFolder / "ratio3.txt") << "Comp. Ratio=3\n";
  std::ofstream(mFolder / "ratio5.txt") << "Comp. Ratio=5\n";
  // Each case pairs options with the ratio that should win. The last option touching the ratio
  // wins, and a state or preset never overrides a later --set; for example, --settings giving 3
  // and then --set 8 saves 8, while the reverse order saves 3.
  const std::pair<std::vector<std::string>, double> cases[] = {
    {{"--state", pathOf("ratio8.json"), "--set", "Comp. Ratio=2"}, 2.0},
    {{"--preset", pathOf("ratio8.fxp"), "--set", "Comp. Ratio=3"}, 3.0},
    {{"--set", "Comp. Ratio=8", "--settings", pathOf("ratio3.txt")}, 3.0},
    {{"--settings", pathOf("ratio3.txt"), "--set", "Comp. Ratio=8"}, 8.0},
    {{"--settings", pathOf("ratio3.txt"), "--settings", pathOf("ratio5.txt")}, 5.0},
  };
  // Copied by value because options is extended below; every case has at least three entries, so
  // options[2] exists.
  for (auto [options, ratio] : cases)
  {
    SCOPED_TRACE(options[0] + " then " + options[2]);
    // Every case saves to the same file, so each check reads only what that render wrote.
    options.insert(options.end(), {"--save-state", pathOf("saved.json")});
    ASSERT_EQ(render("out.wav", options).exitCode, 0);
    EXPECT_EQ(savedValue(mFolder / "saved.json", 69), ratio);
  }
}

// A damaged state or preset is reported on one line with status 2, and nothing is rendered.
TEST_F(StateAndPreset, DamagedFilesAreRejectedBeforeAnythingIsRendered)
{
  ASSERT_EQ(render("good.wav", {"--save-preset", pathOf("good.fxp")}).exitCode, 0);
  const Bytes good = readBytes(mFolder / "good.fxp");
  constexpr size_t kHeaderSize = 60;
  // Makes sure the byte at kHeaderSize + 4 lies inside the file before it is changed.
  ASSERT_GT(good.size(), kHeaderSize + 8);
  // Each damaged file differs from the good preset in exactly one byte.
  const auto damaged = [&](const std::string& name, size_t offset, char value) {
    Bytes bytes = good;
    bytes[offset] = value;
    writeBytes(mFolder / name, bytes);
  };
  damaged("other-plugin.fxp", 19, 'Z');
  damaged("not-json.fxp", kHeaderSize + 4, '#');
  // Dropping the last 20 bytes should be rejected as not a preset of this plug-in, not as a
  // damaged state.
  writeBytes(mFolder / "cut.fxp", Bytes(good.begin(), good.end() - 20));
  std::ofstream(mFolder / "text.fxp") << "not a preset";
  std::ofstream(mFolder / "not-json.json") << "KestroLumenfold";
  std::ofstream(mFolder / "repeated-order.json") << R"({"modulesOrder":[0,0,0,0],"params":[]})";
  std::ofstream(mFolder / "wrong-type.json") << R"({"modulesOrder":[0,1,2,3],"params":[{"name":"Comp. Ratio","value":"8"}]})";
  std::ofstream(mFolder / "empty.json");
  std::filesystem::create_directory(mFolder / "folder");
  // Nobody writes into it: a read that waited for a writer would never end.
  mkfifo((mFolder / "fifo.fxp").c_str(), 0644);

  struct Case
  {
    std::vector<std::string> options;
    const char* messagePart;
  };
  const std::vector<Case> cases = {
    {{"--state", pathOf("not-json.json")}, "is damaged"},
    {{"--state", pathOf("repeated-order.json")}, "is damaged"},
    {{"--state", pathOf("wrong-type.json")}, "is damaged"},
    {{"--state", pathOf("empty.json")}, "is damaged"},
    {{"--state", pathOf("absent.json")}, "cannot read state"},
    {{"--state", pathOf("folder")}, "cannot read state"},
    {{"--preset", pathOf("text.fxp")}, "not a preset of this plug-in"},
    {{"--preset", pathOf("other-plugin.fxp")}, "not a preset of this plug-in"},
    {{"--preset", pathOf("cut.fxp")}, "not a preset of this plug-in"},
    {{"--preset", pathOf("not-json.fxp")}, "damaged state"},
    {{"--preset", pathOf("absent.fxp")}, "not a preset of this plug-in"},
    {{"--preset", pathOf("fifo.fxp")}, "it is not a regular file"},
    {{"--save-state", pathOf("nowhere/state.json")}, "cannot write"},
    {{"--save-preset", pathOf("folder")}, "it is a folder"},
  };
  for (const Case& c : cases)
  {
    const ProgramRun run = render("out.wav", c.options);
    const std::string what = c.options[0] + " " + c.options[1];
    EXPECT_EQ(run.exitCode, 2) << what;
    EXPECT_THAT(run.err, StartsWith("kestrolumenfold: ")) << what;
    EXPECT_THAT(run.err, HasSubstr(c.messagePart)) << what;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
    const auto entries = mFolder.entries();
    // No name starting with "out" may appear, which shows the command stopped before it wrote
    // out.wav or any file beside it. This includes the --save-state case whose folder does not
    // exist.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& name) { return name.rfind("out", 0) == 0; }),
              0)
      << what;
  }
}

} // namespace

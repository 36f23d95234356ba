/*
 * Checks saving and loading FXP chunk presets through TestPlugin. It covers the byte layout of a
 * saved file, a load that restores parameters and the preset name, and the rejection of damaged,
 * foreign, missing or unreadable files without any change to the plug-in. The fixture reads and
 * writes 32-bit big-endian fields at byte offsets, so tests can inspect or damage a reference
 * preset saved into a scratch folder. Further tests cover replacing a file whole, leaving no
 * temporary file, and names up to the folder's 255-byte limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "TestPlugin.h"
#include "platform/iplug/FxpPreset.h"
#include "platform/iplug/InputFile.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

namespace
{
using namespace kl::test;

class FxpPresetTest : public ::testing::Test
{
protected:
  static int32_t BigEndianAt(const Bytes& bytes, std::size_t offset)
  {
    uint32_t value = 0;
    // Builds the value most significant byte first: bytes 00 00 01 02 give 258.
    for (std::size_t i = 0; i < 4; ++i)
      value = (value << 8) | bytes[offset + i];
    return static_cast<int32_t>(value);
  }

  static void SetBigEndianAt(Bytes& bytes, std::size_t offset, int32_t value)
  {
    for (std::size_t i = 0; i < 4; ++i)
      bytes.at(offset + i) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (24 - 8 * i));
  }

  // A preset of gain -6 dB, mode 2, switch on, saved from a plug-in whose current preset is "Warm".
  std::string SaveReferencePreset()
  {
    TestPlugin source;
    source.MakePresetFromNamedParams("Warm", 0);
    source.GetParam(TestPlugin::kGain)->Set(-6.0);
    source.GetParam(TestPlugin::kMode)->Set(2.0);
    source.GetParam(TestPlugin::kSwitch)->Set(1.0);
    const std::string path = mFolder.pathOf("reference.fxp");
    EXPECT_TRUE(source.SavePresetAsFXP(path.c_str()));
    return path;
  }

  kl::test::ScratchFolder mFolder;
};
} // namespace

TEST_F(FxpPresetTest, WritesABigEndianChunkPreset)
{
  const Bytes file = readFile(SaveReferencePreset());
  // The state is one double per parameter.
  const std::size_t stateSize = TestPlugin::kNumTestParams * sizeof(double);
  // The header ends at 60: its last field, the chunk size, sits at offset 56.
  ASSERT_EQ(file.size(), 60 + stateSize);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "CcnK");
  // The byte size counts everything after the first 8 bytes of the file.
  EXPECT_EQ(BigEndianAt(file, 4), static_cast<int32_t>(file.size() - 8));
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "FPCh");
  EXPECT_EQ(BigEndianAt(file, 12), 1);
  EXPECT_EQ(BigEndianAt(file, 16), TestPlugin::kTestUniqueID);
  EXPECT_EQ(BigEndianAt(file, 20), 0x00010203);
  EXPECT_EQ(BigEndianAt(file, 24), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 28)), "Warm");
  EXPECT_EQ(BigEndianAt(file, 56), static_cast<int32_t>(stateSize));
}

TEST_F(FxpPresetTest, LoadRestoresTheStateAndBecomesTheCurrentPreset)
{
  const std::string path = SaveReferencePreset();
  TestPlugin target;
  target.MakePresetFromNamedParams("Default", 0);
  ASSERT_TRUE(target.LoadPresetFromFXP(path.c_str()));
  EXPECT_EQ(target.GetParam(TestPlugin::kGain)->Value(), -6.0);
  EXPECT_EQ(target.GetParam(TestPlugin::kMode)->Value(), 2.0);
  EXPECT_EQ(target.GetParam(TestPlugin::kSwitch)->Value(), 1.0);
  EXPECT_STREQ(target.GetPresetName(target.GetCurrentPresetIdx()), "Warm");
  // There is one change per parameter, the first marked as a preset recall.
  ASSERT_EQ(target.mChanges.size(), static_cast<std::size_t>(TestPlugin::kNumTestParams));
  EXPECT_EQ(target.mChanges.front().source, iplug::kPresetRecall);

  // Saving again writes the same file.
  const std::string again = mFolder.pathOf("again.fxp");
  ASSERT_TRUE(target.SavePresetAsFXP(again.c_str()));
  EXPECT_EQ(readFile(again), readFile(path));
}

TEST_F(FxpPresetTest, LongNamesAreCutToFit)
{
  TestPlugin source;
  source.MakePresetFromNamedParams("A preset name far longer than the file allows", 0);
  const std::string path = mFolder.pathOf("long.fxp");
  ASSERT_TRUE(source.SavePresetAsFXP(path.c_str()));
  TestPlugin target;
  ASSERT_TRUE(target.LoadPresetFromFXP(path.c_str()));
  // The name field runs from offset 28 to the chunk size at 56, so its 28 bytes keep 27 characters
  // and a terminating zero.
  EXPECT_STREQ(target.GetPresetName(0), "A preset name far longer th");
}

TEST_F(FxpPresetTest, DamagedFilesAreRejectedAndChangeNothing)
{
  const Bytes good = readFile(SaveReferencePreset());
  struct Case
  {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
    {"empty file", [](Bytes& b) { b.clear(); }},
    {"truncated header", [](Bytes& b) { b.resize(30); }},
    {"truncated chunk", [](Bytes& b) { b.resize(b.size() - 5); }},
    {"wrong file magic", [](Bytes& b) { b[3] = 'X'; }},
    {"parameter preset, not a chunk", [](Bytes& b) { b[9] = 'x'; b[10] = 'C'; b[11] = 'k'; }},
    {"another plug-in's id", [](Bytes& b) { SetBigEndianAt(b, 16, iplug::FourCC("Othr")); }},
    {"byte size larger than the file", [](Bytes& b) { SetBigEndianAt(b, 4, BigEndianAt(b, 4) + 1); }},
    {"byte size at the 32-bit limit", [](Bytes& b) { SetBigEndianAt(b, 4, 0x7FFFFFFF); }},
    {"negative byte size", [](Bytes& b) { SetBigEndianAt(b, 4, -1); }},
    {"byte size too small for the header", [](Bytes& b) { SetBigEndianAt(b, 4, 20); }},
    {"chunk size beyond the byte size", [](Bytes& b) { SetBigEndianAt(b, 56, BigEndianAt(b, 56) + 1); }},
    {"negative chunk size", [](Bytes& b) { SetBigEndianAt(b, 56, -8); }},
    {"huge chunk size", [](Bytes& b) { SetBigEndianAt(b, 56, 0x7FFFFFFF); }},
    {"chunk too short for the state", [](Bytes& b) {
       // Sizes stay consistent with an 8-byte chunk, since byte size 52 + 8 = 60 matches a 68-byte
       // file; only the chunk is too short for the parameters' doubles.
       SetBigEndianAt(b, 56, 8);
       SetBigEndianAt(b, 4, 52 + 8);
       b.resize(60 + 8);
     }},
  };
  for (const Case& c : cases)
  {
    // Each case starts from a fresh copy of the good file.
    Bytes damaged = good;
    c.damage(damaged);
    const std::string path = mFolder.pathOf("damaged.fxp");
    writeFile(path, damaged);

    TestPlugin target;
    target.MakePresetFromNamedParams("Default", 0);
    EXPECT_FALSE(target.LoadPresetFromFXP(path.c_str())) << c.what;
    // Gain 0 and mode 1 are what the target holds before the load; an empty change list and the
    // unchanged name show that nothing was applied.
    EXPECT_EQ(target.GetParam(TestPlugin::kGain)->Value(), 0.0) << c.what;
    EXPECT_EQ(target.GetParam(TestPlugin::kMode)->Value(), 1.0) << c.what;
    EXPECT_TRUE(target.mChanges.empty()) << c.what;
    EXPECT_STREQ(target.GetPresetName(0), "Default") << c.what;
  }
}

TEST_F(FxpPresetTest, MissingFilesAndUnwritablePathsFail)
{
  TestPlugin plug;
  EXPECT_FALSE(plug.LoadPresetFromFXP(mFolder.pathOf("missing.fxp").c_str()));
  // A null path is rejected for both load and save.
  EXPECT_FALSE(plug.LoadPresetFromFXP(nullptr));
  EXPECT_FALSE(plug.LoadPresetFromFXP(mFolder.path().string().c_str())) << "a folder is not a preset";
  EXPECT_FALSE(plug.SavePresetAsFXP((mFolder.path() / "no" / "such" / "folder.fxp").string().c_str()));
  EXPECT_FALSE(plug.SavePresetAsFXP(nullptr));
}

TEST_F(FxpPresetTest, SavingReplacesAPresetWholeAndLeavesNoTemporaryFile)
{
  // A mask of 022 gives new files read permission for others, which the check below relies on.
  const mode_t previousMask = umask(022);
  const std::string path = SaveReferencePreset();
  TestPlugin other;
  other.GetParam(TestPlugin::kGain)->Set(3.0);
  // Overwrites the reference file with gain 3.
  ASSERT_TRUE(other.SavePresetAsFXP(path.c_str()));

  TestPlugin target;
  ASSERT_TRUE(target.LoadPresetFromFXP(path.c_str()));
  EXPECT_EQ(target.GetParam(TestPlugin::kGain)->Value(), 3.0);
  // Only the preset remains in the folder, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.path()), std::filesystem::directory_iterator()), 1);
  // Readable by others like any new file, not private like a temporary one.
  EXPECT_NE(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read, std::filesystem::perms::none);
  umask(previousMask);
}

TEST_F(FxpPresetTest, SavingIntoAMissingFolderFailsAndCreatesNothing)
{
  TestPlugin plugin;
  EXPECT_FALSE(plugin.SavePresetAsFXP(mFolder.pathOf("missing/preset.fxp").c_str()));
  // Nothing, not even a temporary file, was created in the scratch folder.
  EXPECT_TRUE(std::filesystem::is_empty(mFolder.path()));
}

TEST_F(FxpPresetTest, LoadSaysWhyAFileIsNoPresetAndNeverWaitsForOne)
{
  const Bytes good = readFile(SaveReferencePreset());
  Bytes otherPlugin = good;
  SetBigEndianAt(otherPlugin, 16, iplug::FourCC("Othr"));
  writeFile(mFolder.pathOf("other.fxp"), otherPlugin);
  // Eight arbitrary bytes that form no FXP header.
  writeFile(mFolder.pathOf("random.fxp"), Bytes{0x9f, 0x03, 0x5c, 0xe1, 0x77, 0x00, 0x41, 0xb2});
  std::ofstream(mFolder.pathOf("state.json")) << "{\"params\":{\"Gain\":-6.0},\"version\":\"1.0.4\"}";
  std::ofstream(mFolder.pathOf("huge.fxp"));
  // One byte over the input limit.
  std::filesystem::resize_file(mFolder.pathOf("huge.fxp"), iplug::kMaxInputFileBytes + 1);
  // Nobody writes into the FIFO: an open that waited for a writer would never return.
  ASSERT_EQ(mkfifo(mFolder.pathOf("fifo.fxp").c_str(), 0600), 0);
  // Each name is paired with the exact failure text that LoadPresetFromFXP reports.
  const std::pair<const char*, const char*> cases[] = {
    {"random.fxp", "it is not an FXP preset"},  {"state.json", "it is not an FXP preset"},
    {"other.fxp", "it is a preset of another plug-in"}, {"fifo.fxp", "it is not a regular file"},
    {"huge.fxp", "it is larger than 4 MB"},     {"missing.fxp", "No such file or directory"},
  };
  for (const auto& [name, reason] : cases)
  {
    TestPlugin target;
    std::string failure;
    EXPECT_FALSE(target.LoadPresetFromFXP(mFolder.pathOf(name).c_str(), &failure)) << name;
    EXPECT_EQ(failure, reason) << name;
    // Gain stays at its default of 0 after each failure.
    EXPECT_EQ(target.GetParam(TestPlugin::kGain)->Value(), 0.0) << name;
  }
}

// The hidden name that the preset waits under still fits the folder's limit of 255 bytes.
TEST_F(FxpPresetTest, SavesUnderNamesOfEveryLengthTheFolderTakes)
{
  TestPlugin plug;
  for (const std::size_t length : {std::size_t{241}, std::size_t{248}, std::size_t{255}})
  {
    // length - 4 characters plus .fxp give a file name of exactly length bytes, e.g. 251 + 4 =
    // 255.
    const std::string path = mFolder.pathOf(std::string(length - 4, 'p') + ".fxp");
    std::string failure;
    EXPECT_TRUE(plug.SavePresetAsFXP(path.c_str(), &failure)) << length << ": " << failure;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << length;
    std::filesystem::remove(path);
  }
  // Each file was removed, so any hidden file left behind would show here.
  EXPECT_TRUE(std::filesystem::is_empty(mFolder.path()));
}

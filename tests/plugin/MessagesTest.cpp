/*
 * Drives OnMessage with module-order, selected-tab, preset save/load and unrelated tags. The tests
 * check that malformed payloads change nothing while every message is still answered true.
 * SendModuleOrder and SendPath package the payloads, and SendPath counts the text's terminator in
 * the size. The preset tests write files into a ScratchFolder and compare whole-plugin
 * PluginSnapshot values before and after each message.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

namespace
{
using namespace kl::test;

// This is the order a fresh instance holds and the one every rejected module-order message must
// leave in place.
const ModuleOrder kDefaultOrder{kModuleEqualizer, kModuleCompressor, kModuleClipper, kModuleLimiter};

// The array has five entries so that even the 20-byte oversized case points at readable memory.
// The size is passed separately, so it can disagree with the array.
bool SendModuleOrder(KestroLumenfold& plug, const std::array<int32_t, 5>& ids, int dataSize)
{
  return plug.OnMessage(kMsgTagModuleOrder, iplug::kNoTag, dataSize, ids.data());
}

bool SendPath(KestroLumenfold& plug, int msgTag, const std::string& path)
{
  // The +1 counts the NUL, so the terminator lies inside the reported data.
  return plug.OnMessage(msgTag, iplug::kNoTag, static_cast<int>(path.size()) + 1, path.c_str());
}
} // namespace

// A valid payload is four int32 module ids, 16 bytes, holding each module exactly once. Each case
// runs on a fresh instance, so a rejected message must still show the default order.
TEST(Messages, ModuleOrderIsTakenOnlyAsAPermutationOfExactlySixteenBytes)
{
  struct Case
  {
    const char* what;
    std::array<int32_t, 5> ids;
    int dataSize;
    ModuleOrder expected;
  };
  const ModuleOrder compressorFirst{kModuleCompressor, kModuleEqualizer, kModuleClipper, kModuleLimiter};
  // Ids map straight to modules. For example, {3, 2, 1, 0} becomes limiter, clipper, compressor,
  // equalizer, and the fifth entry is never part of a 16-byte payload.
  const std::vector<Case> cases = {
    {"permutation", {1, 0, 2, 3, 0}, 16, compressorFirst},
    {"reversed", {3, 2, 1, 0, 0}, 16, {kModuleLimiter, kModuleClipper, kModuleCompressor, kModuleEqualizer}},
    {"one module everywhere", {0, 0, 0, 0, 0}, 16, kDefaultOrder},
    {"repeated module", {1, 1, 2, 3, 0}, 16, kDefaultOrder},
    {"identifier past the last module", {1, 0, 2, 4, 0}, 16, kDefaultOrder},
    {"negative identifier", {-1, 0, 2, 3, 0}, 16, kDefaultOrder},
    {"short payload", {1, 0, 2, 3, 0}, 12, kDefaultOrder},
    {"no payload", {1, 0, 2, 3, 0}, 0, kDefaultOrder},
    {"oversized payload", {1, 0, 2, 3, 0}, 20, kDefaultOrder},
    {"negative size", {1, 0, 2, 3, 0}, -16, kDefaultOrder},
  };
  for (const Case& c : cases)
  {
    const auto plug = makeKestroLumenfold();
    EXPECT_TRUE(SendModuleOrder(*plug, c.ids, c.dataSize)) << c.what;
    EXPECT_EQ(plug->GetModuleOrder(), c.expected) << c.what;
  }
  const auto plug = makeKestroLumenfold();
  // A null payload is rejected even though its declared size is right.
  EXPECT_TRUE(plug->OnMessage(kMsgTagModuleOrder, iplug::kNoTag, 16, nullptr));
  EXPECT_EQ(plug->GetModuleOrder(), kDefaultOrder);
}

TEST(Messages, SelectedTabKeepsOnlyATabPosition)
{
  const auto plug = makeKestroLumenfold();
  // The tab position travels in the ctrlTag argument, not in the data. Positions 0 to 3 are kept.
  EXPECT_TRUE(plug->OnMessage(kMsgTagSelectedTab, 2, 0, nullptr));
  EXPECT_EQ(plug->mSelectedTab.load(), 2);
  // Values outside 0 to 3 are ignored, including the framework's no-tag value and the tabs
  // control's own tag, and the last kept tab stays.
  for (const int outside : std::array<int, 4>{-1, 4, iplug::kNoTag, kCtrlTagModuleTabs})
  {
    EXPECT_TRUE(plug->OnMessage(kMsgTagSelectedTab, outside, 0, nullptr));
    EXPECT_EQ(plug->mSelectedTab.load(), 2) << outside;
  }
  EXPECT_TRUE(plug->OnMessage(kMsgTagSelectedTab, 3, 0, nullptr));
  EXPECT_EQ(plug->mSelectedTab.load(), 3);
}

TEST(Messages, OtherTagsChangeNothingAndAreAnswered)
{
  const auto plug = makeKestroLumenfold();
  const PluginSnapshot before(*plug);
  const std::array<int32_t, 4> payload{3, 2, 1, 0};
  // Every tag gets a 16-byte payload that would be a valid module order, and a ctrlTag of 2 that
  // would be a valid tab. Neither may be picked up by any tag other than their own.
  for (const int tag : std::array<int, 9>{kMsgTagSendToGroup, kMsgTagSendToAll, 2, kMsgTagDotSwitch, kMsgTagDotsAll, kMsgTagDotsNone,
                        kMsgTagEditText, 104, -1})
  {
    EXPECT_TRUE(plug->OnMessage(tag, 2, static_cast<int>(sizeof(payload)), payload.data())) << tag;
    EXPECT_EQ(PluginSnapshot(*plug), before) << tag;
    EXPECT_EQ(plug->mSelectedTab.load(), 0) << tag;
  }
}

TEST(Messages, SaveThenLoadPresetRoundTripsTheState)
{
  const kl::test::ScratchFolder folder;
  const std::string path = folder.pathOf("mastering.fxp");
  const auto plug = makeKestroLumenfold();
  // Values away from their defaults make the round trip distinguishable from a fresh instance.
  plug->GetParam(kParamCompRatio)->Set(6.5);
  plug->GetParam(kParamLimitReleaseMs)->Set(777.0);
  plug->SetModuleOrder({kModuleLimiter, kModuleCompressor, kModuleClipper, kModuleEqualizer});
  const PluginSnapshot saved(*plug);

  EXPECT_TRUE(SendPath(*plug, kMsgTagSavePreset, path));
  ASSERT_TRUE(std::filesystem::exists(path));

  plug->GetParam(kParamCompRatio)->Set(2.0);
  plug->GetParam(kParamLimitReleaseMs)->Set(50.0);
  plug->SetModuleOrder(kDefaultOrder);
  // The state is changed back before loading, so matching the snapshot proves that the values came
  // from the file.
  EXPECT_TRUE(SendPath(*plug, kMsgTagLoadPreset, path));
  EXPECT_EQ(PluginSnapshot(*plug), saved);

  // A second, untouched instance loads the same file, which shows the preset does not depend on
  // the instance that saved it.
  const auto other = makeKestroLumenfold();
  EXPECT_TRUE(SendPath(*other, kMsgTagLoadPreset, path));
  EXPECT_EQ(PluginSnapshot(*other), saved);
}

TEST(Messages, PathWithoutItsNulWithinTheDataIsIgnored)
{
  const kl::test::ScratchFolder folder;
  const std::string path = folder.pathOf("preset.fxp");
  const auto plug = makeKestroLumenfold();

  // The text is terminated in memory, but the size given stops short of the terminator.
  EXPECT_TRUE(plug->OnMessage(kMsgTagSavePreset, iplug::kNoTag, static_cast<int>(path.size()), path.c_str()));
  EXPECT_TRUE(plug->OnMessage(kMsgTagSavePreset, iplug::kNoTag, 0, path.c_str()));
  // A null pointer with a nonzero size is ignored as well.
  EXPECT_TRUE(plug->OnMessage(kMsgTagSavePreset, iplug::kNoTag, 64, nullptr));
  EXPECT_FALSE(std::filesystem::exists(path));

  EXPECT_TRUE(SendPath(*plug, kMsgTagSavePreset, path));
  ASSERT_TRUE(std::filesystem::exists(path));
  plug->GetParam(kParamCompRatio)->Set(2.0);
  const PluginSnapshot changed(*plug);
  // The load is refused because its size omits the terminator, so the changed ratio survives.
  EXPECT_TRUE(plug->OnMessage(kMsgTagLoadPreset, iplug::kNoTag, static_cast<int>(path.size()), path.c_str()));
  EXPECT_EQ(PluginSnapshot(*plug), changed);
}

TEST(Messages, DamagedPresetFileChangesNothing)
{
  const kl::test::ScratchFolder folder;
  const std::string goodPath = folder.pathOf("good.fxp");
  {
    const auto source = makeKestroLumenfold();
    source->GetParam(kParamCompRatio)->Set(6.5);
    source->SetModuleOrder({kModuleLimiter, kModuleCompressor, kModuleClipper, kModuleEqualizer});
    ASSERT_TRUE(SendPath(*source, kMsgTagSavePreset, goodPath));
  }
  const Bytes good = readFile(goodPath);
  // The cases treat the first 60 bytes as a header and the bytes after it as the state. Each
  // one-byte change below targets the part its case name gives.
  constexpr std::size_t kHeaderSize = 60;
  ASSERT_GT(good.size(), kHeaderSize + 4);

  struct Case
  {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases = {
    {"empty file", {}},
    {"cut inside the header", Bytes(good.begin(), good.begin() + 30)},
    {"cut inside the state", Bytes(good.begin(), good.end() - 10)},
  };
  const auto changed = [&](const char* what, std::size_t offset, uint8_t value) {
    Bytes bytes = good;
    bytes[offset] = value;
    cases.push_back({what, bytes});
  };
  changed("not a chunk preset", 0, 'X');
  changed("another plug-in", 19, 'Z');
  changed("state length past its chunk", kHeaderSize + 3, 0x7F);
  changed("state that is not JSON", kHeaderSize + 4, '#');
  changed("state with a module order that is not a permutation", kHeaderSize + 4 + 17, '0');

  for (const Case& c : cases)
  {
    const std::string path = folder.pathOf("damaged.fxp");
    writeFile(path, c.bytes);
    const auto plug = makeKestroLumenfold();
    const PluginSnapshot before(*plug);
    EXPECT_TRUE(SendPath(*plug, kMsgTagLoadPreset, path)) << c.what;
    EXPECT_EQ(PluginSnapshot(*plug), before) << c.what;
    // A failed load also keeps the preset's name.
    EXPECT_STREQ(plug->GetPresetName(0), "Default") << c.what;
  }
  const auto plug = makeKestroLumenfold();
  const PluginSnapshot before(*plug);
  // A missing file is answered true and changes nothing.
  EXPECT_TRUE(SendPath(*plug, kMsgTagLoadPreset, folder.pathOf("missing.fxp")));
  EXPECT_EQ(PluginSnapshot(*plug), before);
}

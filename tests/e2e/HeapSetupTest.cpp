// The program sets up its heap before anything else (allocator thresholds, a room marked for huge
// pages). That changes where memory comes from, never what a command gives: under a limit on its
// data and under the allocator's own tunables a render writes the same audio and the same report
// as without them, or ends with the one out-of-memory sentence and nothing written.

#include "e2e/ConfinedProgram.h"
#include "support/NamedCase.h"
#include "support/ScratchFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace
{

using namespace kl::test;

constexpr std::chrono::seconds kDeadline{60};
constexpr const char* kOutOfMemory = "kestrolumenfold: out of memory: the system would not give the program the memory it needs\n";
constexpr rlim_t kMegabyte = 1024 * 1024;

struct HeapCase : NamedCase
{
  std::optional<rlim_t> dataLimit;
  std::vector<std::string> environment;
  // Where the render needs far less than it is given, running out of memory would be a fault.
  bool mustRender;
};

struct Render
{
  ProgramRun run;
  std::string audio;
};

// The folder's in.wav rendered with its JSON report, which then names no file.
Render renderInput(const ScratchFolder& folder, const Confinement& confinement)
{
  const std::filesystem::path input = folder / "in.wav";
  const std::filesystem::path output = folder / "out.wav";
  std::filesystem::remove(output);
  Render render{runConfined({"render", input.string(), output.string(), "--json"}, folder.path(), confinement, kDeadline),
                std::filesystem::exists(output) ? readWhole(output) : std::string()};
  if (render.run.exitCode == 0)
  {
    nlohmann::json report = nlohmann::json::parse(render.run.out);
    report.erase("outputFile");
    render.run.out = report.dump();
  }
  return render;
}

class HeapSetup : public testing::TestWithParam<HeapCase>
{
};

TEST_P(HeapSetup, ChangesNothingARenderGives)
{
  const HeapCase& c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
  if (c.dataLimit)
    GTEST_SKIP() << "the address sanitizer maps its shadow memory as data, so a data limit stops it before the program runs";
#endif
  ScratchFolder folder;
  ASSERT_EQ(runConfined({"testsignal", (folder / "in.wav").string(), "--seconds", "1"}, folder.path(), {}, kDeadline).exitCode, 0);
  const Render expected = renderInput(folder, {});
  ASSERT_EQ(expected.run.exitCode, 0) << expected.run.err;

  Confinement confinement;
  confinement.dataLimit = c.dataLimit;
  confinement.environment = c.environment;
  const Render render = renderInput(folder, confinement);

  if (render.run.exitCode == 0)
  {
    EXPECT_EQ(render.run.out, expected.run.out);
    EXPECT_TRUE(render.audio == expected.audio) << "the rendered audio differs";
    EXPECT_EQ(render.run.err, expected.run.err);
    return;
  }
  EXPECT_FALSE(c.mustRender) << render.run.err;
  EXPECT_EQ(render.run.exitCode, 1);
  EXPECT_EQ(render.run.err, kOutOfMemory);
  EXPECT_EQ(render.audio, "") << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(
  Limits, HeapSetup,
  testing::Values(
    // Around the block the set-up asks for (30 MB): refused whole, taken but leaving little, taken
    // with room to spare.
    HeapCase{"DataLimit8MB", 8 * kMegabyte, {}, false}, HeapCase{"DataLimit24MB", 24 * kMegabyte, {}, false},
    HeapCase{"DataLimit32MB", 32 * kMegabyte, {}, false}, HeapCase{"DataLimit64MB", 64 * kMegabyte, {}, true},
    // Memory handed out again is not zeroed: nothing may rely on the set-up's room being fresh.
    HeapCase{"FreedMemoryScribbled", std::nullopt, {"GLIBC_TUNABLES=glibc.malloc.perturb=165"}, true},
    HeapCase{"TransparentHugePages", std::nullopt, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}, true},
    HeapCase{"HugeTablePages", std::nullopt, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=2"}, true},
    HeapCase{"HeapNeverPaddedNorTrimmed", std::nullopt,
             {"GLIBC_TUNABLES=glibc.malloc.top_pad=0:glibc.malloc.trim_threshold=0"}, true},
    HeapCase{"NoMappings", std::nullopt, {"GLIBC_TUNABLES=glibc.malloc.mmap_max=0"}, true},
    HeapCase{"OneArenaNoThreadCache", std::nullopt,
             {"GLIBC_TUNABLES=glibc.malloc.arena_max=1:glibc.malloc.tcache_count=0"}, true}),
  caseName);

} // namespace

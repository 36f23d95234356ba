/*
 * Checks a freshly made plug-in in four separate tests: the state it holds before any host setup,
 * the configuration it reports to the framework, the link between the numeric version code and the
 * version text, and the one preset it carries. Each test builds its own instance with
 * makeKestroLumenfold, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "StateTestSupport.h"
#include "plugin/Identity.h"
#include "plugin/KestroLumenfold.h"
#include "vocabulary/PluginVersion.h"

using namespace kl::test;

TEST(FreshPlugin, StartsWithDefaultOrderTabAndNoSetup)
{
  const auto plug = makeKestroLumenfold();
  ASSERT_NE(plug, nullptr);
  // The module order starts as the identity, with slot i holding module i, so the first tab shows
  // the first module.
  for (int slot = 0; slot < kNumModules; ++slot)
    EXPECT_EQ(plug->mModulesOrder[static_cast<std::size_t>(slot)].load(), slot);
  EXPECT_EQ(plug->mSelectedTab.load(), 0);
  // These are the values before any host setup: -1 channels, and zero sample rate, block size and
  // tempo. Oversampling starts at ratio 1, which means no oversampling.
  EXPECT_EQ(plug->mChannels.load(), -1);
  EXPECT_EQ(plug->mSampleRate.load(), 0);
  EXPECT_EQ(plug->mBlockSize.load(), 0);
  EXPECT_EQ(plug->mOversamplingRatio.load(), 1);
  EXPECT_EQ(plug->mTempo.load(), 0.0);
  for (int i = 0; i < kNumParams; ++i)
  {
    // The index is streamed into each failure so a broken slot names its parameter.
    EXPECT_EQ(plug->mParamCache[static_cast<std::size_t>(i)].load(), 0.0) << i;
    EXPECT_FALSE(plug->mParamChanged[static_cast<std::size_t>(i)].load()) << i;
  }
}

TEST(FreshPlugin, HandsTheFrameworkItsConfiguration)
{
  const auto plug = makeKestroLumenfold();
  const iplug::Config& config = plug->HostGetConfig();
  // 91 must match kNumParams, which the parameter table test also checks against its 91 expected
  // rows.
  EXPECT_EQ(config.nParams, 91);
  EXPECT_EQ(config.nPresets, 1);
  // "1-1 2-2" declares a mono and a stereo in/out layout, so both directions report at most 2
  // channels at the end of this test.
  EXPECT_STREQ(config.channelIOStr, "1-1 2-2");
  EXPECT_STREQ(config.pluginName, "KestroLumenfold");
  EXPECT_STREQ(config.productName, "KestroLumenfold");
  EXPECT_STREQ(config.mfrName, "Kestro");
  // The code reported here is the one the next test ties to the version text.
  EXPECT_EQ(config.vendorVersion, kPluginVersionCode);
  EXPECT_EQ(config.uniqueID, 0x79573871);
  EXPECT_EQ(config.mfrID, 0x4B735472);
  EXPECT_EQ(config.latency, 0);
  EXPECT_FALSE(config.plugDoesMidiIn || config.plugDoesMidiOut || config.plugDoesMPE);
  EXPECT_TRUE(config.plugDoesChunks);
  EXPECT_EQ(config.plugType, 0);
  EXPECT_TRUE(config.plugHasUI);
  EXPECT_EQ(config.plugWidth, 1080);
  EXPECT_EQ(config.plugHeight, 600);
  EXPECT_FALSE(config.plugHostResize);
  EXPECT_EQ(config.plugMinWidth, 540);
  EXPECT_EQ(config.plugMaxWidth, 2160);
  EXPECT_EQ(config.plugMinHeight, 300);
  EXPECT_EQ(config.plugMaxHeight, 1200);
  EXPECT_EQ(plug->MaxNChannels(iplug::kInput), 2);
  EXPECT_EQ(plug->MaxNChannels(iplug::kOutput), 2);
}

// Hosts and presets compare the number, people read the text: both must name the same version.
TEST(FreshPlugin, VersionNumberSpellsTheVersionText)
{
  int major = -1;
  int minor = -1;
  int patch = -1;
  // sscanf must fill all three fields. A shorter text such as "1.2" returns 2 and stops the test
  // before the comparison.
  ASSERT_EQ(std::sscanf(kPluginVersion, "%d.%d.%d", &major, &minor, &patch), 3) << kPluginVersion;
  // Each field takes its own byte, for example "1.2.3" gives (1 << 16) | (2 << 8) | 3 = 66051.
  // Minor and patch therefore have to stay below 256 to keep their bytes apart.
  EXPECT_EQ(kPluginVersionCode, (major << 16) | (minor << 8) | patch) << kPluginVersion;
}

TEST(FreshPlugin, HoldsTheDefaultPreset)
{
  const auto plug = makeKestroLumenfold();
  ASSERT_EQ(plug->NPresets(), 1);
  EXPECT_TRUE(plug->IsPresetInitialized(0));
  EXPECT_STREQ(plug->GetPresetName(0), "Default");
}

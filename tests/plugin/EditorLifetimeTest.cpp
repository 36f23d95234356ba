#include <gtest/gtest.h>

#include "EditorHarness.h"

namespace
{
using namespace kl::test;

// Each opening builds a whole editor on a new graphics context; each closing frees it with its
// layout (the leak checker of the sanitizer build sees what stays behind).
TEST(EditorLifetime, OpeningAndClosingManyTimesLeavesNothingBehind)
{
  EngineHarness engine;
  for (int i = 0; i < 100; ++i)
  {
    ASSERT_TRUE(engine->HostOpenEditor(false));
    ASSERT_NE(engine->GetUI(), nullptr);
    EXPECT_NE(engine->GetUI()->GetControlWithTag(kCtrlTagModuleTabs), nullptr);
    engine->HostTimerTick();
    engine->HostCloseEditor();
    EXPECT_EQ(engine->GetUI(), nullptr);
  }
  // Without an editor the timer only does what needs none.
  engine->HostTimerTick();
}

TEST(EditorLifetime, OpeningBeforeProcessingIsSetUpResetsFirst)
{
  std::unique_ptr<KestroLumenfold> plug(static_cast<KestroLumenfold*>(iplug::MakePlug(iplug::InstanceInfo{})));
  ASSERT_EQ(plug->mSampleRate.load(), 0);
  ASSERT_TRUE(plug->HostOpenEditor(false));
  EXPECT_GT(plug->mSampleRate.load(), 0);
  plug->HostCloseEditor();
}

TEST(EditorLifetime, ThePlugInMayGoWithItsEditorOpen)
{
  EngineHarness engine;
  ASSERT_TRUE(engine->HostOpenEditor(false));
}
} // namespace

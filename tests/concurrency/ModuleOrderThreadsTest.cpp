#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/EngineHarness.h"

using namespace kl::test;

// The chain reads the order while the editor writes a new one: it must see the old order or the
// new one, never a mix that runs one module twice and skips another.
TEST(ModuleOrderThreads, ReaderSeesWholeOrdersOnly)
{
  EngineHarness engine(48000.0, 64, 2);
  KestroLumenfold& plug = engine.plug();
  const ModuleOrder forward{kModuleEqualizer, kModuleCompressor, kModuleClipper, kModuleLimiter};
  const ModuleOrder backward{kModuleLimiter, kModuleClipper, kModuleCompressor, kModuleEqualizer};
  std::atomic<bool> running{true};

  std::thread editor([&] {
    for (int edit = 0; running; ++edit)
      plug.SetModuleOrder(edit % 2 == 0 ? backward : forward);
  });

  int mixed = 0;
  for (int read = 0; read < 200000; ++read)
  {
    const ModuleOrder order = plug.GetModuleOrder();
    mixed += order != forward && order != backward;
  }
  running = false;
  editor.join();
  EXPECT_EQ(mixed, 0);
}

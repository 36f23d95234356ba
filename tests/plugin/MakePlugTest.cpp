/*
 * Checks that MakePlug builds one instance at a time when several threads call it together. Eight
 * threads are released at once by a latch, and each marks itself in a thread-local. An allocation
 * observer appends that mark to a fixed array of atomics through a shared counter. After the join,
 * the log is split into runs of the same thread. Any thread with more than one run had its
 * construction interleaved with another's. Every instance is then adopted and spot-checked.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "support/AllocationObserver.h"
#include "platform/iplug/MakePlug.h"
#include "plugin/KestroLumenfold.h"

namespace
{
using namespace kl::test;

constexpr int kThreads = 8;
// 1 << 20 is 1,048,576 slots. The counter keeps growing past this, so an overflow fails the size
// assertion after the join instead of writing out of bounds.
constexpr std::size_t kLogCapacity = 1 << 20;

// Which constructing thread made each allocation, in the order they happened.
std::array<std::atomic<int>, kLogCapacity> gAllocatingThread;
std::atomic<std::size_t> gLogSize{0};
// -1 marks a thread that is not constructing, and the observer ignores its allocations, including
// those made by the test thread itself.
thread_local int tConstructingThread = -1;

void LogConstructionAllocation()
{
  if (tConstructingThread < 0)
    return;
  // Relaxed ordering is enough because the log is read only after every thread has been joined,
  // and join synchronizes with the thread's end.
  const std::size_t slot = gLogSize.fetch_add(1, std::memory_order_relaxed);
  if (slot < kLogCapacity)
    gAllocatingThread[slot].store(tConstructingThread, std::memory_order_relaxed);
}
} // namespace

// Construction allocates throughout; a thread waiting for the lock allocates nothing. So if
// instances are constructed one at a time, each thread's allocations form one unbroken run.
TEST(MakePlug, ConcurrentCallsConstructOneInstanceAtATime)
{
  // The latch opens only when all eight threads have arrived, so their MakePlug calls really
  // overlap.
  std::latch start(kThreads);
  std::vector<iplug::IPlugHeadless*> plugs(kThreads, nullptr);
  std::vector<std::thread> threads;
  // The observer is installed before any thread starts and removed after all have joined, so only
  // construction-time allocations are logged.
  setAllocationObserver(&LogConstructionAllocation);
  for (int t = 0; t < kThreads; ++t)
  {
    threads.emplace_back([&, t] {
      tConstructingThread = t;
      start.arrive_and_wait();
      plugs[static_cast<std::size_t>(t)] = iplug::MakePlug(iplug::InstanceInfo{});
      // Clearing the mark keeps allocations made after MakePlug returns, such as at thread exit,
      // out of the log.
      tConstructingThread = -1;
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  setAllocationObserver(nullptr);

  const std::size_t logged = gLogSize.load();
  ASSERT_LE(logged, kLogCapacity);
  std::vector<int> runsPerThread(kThreads, 0);
  for (std::size_t i = 0; i < logged; ++i)
  {
    const int thread = gAllocatingThread[i].load();
    // A new run starts wherever the thread differs from the entry before it. For example, the log
    // 0,0,1,1,0 gives thread 0 two runs and thread 1 one.
    if (i == 0 || gAllocatingThread[i - 1].load() != thread)
      ++runsPerThread[static_cast<std::size_t>(thread)];
  }
  for (int t = 0; t < kThreads; ++t)
  {
    EXPECT_EQ(runsPerThread[static_cast<std::size_t>(t)], 1) << "thread " << t;
    // MakePlug hands back a raw pointer. Wrapping it here deletes each instance at the end of its
    // iteration, even when a check fails.
    std::unique_ptr<iplug::IPlugHeadless> plug(plugs[static_cast<std::size_t>(t)]);
    ASSERT_NE(plug, nullptr);
    EXPECT_STREQ(plug->GetParam(kParamInputGain)->GetName(), "Input Gain");
    EXPECT_STREQ(plug->GetPresetName(0), "Default");
  }
}

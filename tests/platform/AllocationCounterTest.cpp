#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace kl::test;

// Called through volatile pointers, so that the compiler cannot drop the pair: two heap calls.
void* (*volatile gAllocate)(std::size_t) = std::malloc;
void (*volatile gRelease)(void*) = std::free;

void allocateAndRelease()
{
  gRelease(gAllocate(64));
}

TEST(AllocationCounter, CountersNestEachCountingItsOwnLife)
{
  long outerCount = 0;
  long innerCount = 0;
  {
    AllocationCounter outer;
    allocateAndRelease();
    {
      AllocationCounter inner;
      allocateAndRelease();
      innerCount = inner.count();
    }
    allocateAndRelease();
    outerCount = outer.count();
  }
  EXPECT_EQ(innerCount, 2);
  EXPECT_EQ(outerCount, 6);
}

} // namespace

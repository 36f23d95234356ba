#pragma once

namespace kl::test
{

// Counts the heap calls (allocations and releases, through malloc or operator new alike) made on
// the calling thread while an instance is alive, whatever other counters start or end meanwhile.
// The test program replaces the C allocator's entry points to do the counting.
class AllocationCounter
{
public:
  AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long count() const;

private:
  long mStart;
};

} // namespace kl::test

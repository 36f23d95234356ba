#pragma once

// Counts operator new calls made on the calling thread while an instance is alive.
// The test binary replaces the global operator new to do the counting.
class AllocationCounter
{
public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long count() const;

private:
  long mStart;
};

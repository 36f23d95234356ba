#include "AllocationCounter.h"
#include "AllocationObserver.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of a test program that links this file passes through here, so that audio
// paths can be checked for allocations.
namespace
{
thread_local bool tCounting = false;
thread_local long tAllocations = 0;
std::atomic<AllocationObserver> gObserver{nullptr};

void record(std::size_t size)
{
  if (tCounting)
    ++tAllocations;
  if (const AllocationObserver observer = gObserver.load(std::memory_order_acquire))
    observer(size);
}

void* allocate(std::size_t size)
{
  record(size);
  if (void* p = std::malloc(size == 0 ? 1 : size))
    return p;
  throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
  record(size);
  const std::size_t a = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded))
    return p;
  throw std::bad_alloc();
}
}

void SetAllocationObserver(AllocationObserver observer)
{
  gObserver.store(observer, std::memory_order_release);
}

AllocationCounter::AllocationCounter() : mStart(tAllocations)
{
  tCounting = true;
}

AllocationCounter::~AllocationCounter()
{
  tCounting = false;
}

long AllocationCounter::count() const
{
  return tAllocations - mStart;
}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  try { return allocate(size); } catch (const std::bad_alloc&) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  try { return allocate(size); } catch (const std::bad_alloc&) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t al) { return allocateAligned(size, al); }
void* operator new[](std::size_t size, std::align_val_t al) { return allocateAligned(size, al); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

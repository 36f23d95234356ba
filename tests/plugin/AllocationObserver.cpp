/*
 * Replaces the global new and delete operators, so each allocation goes through malloc and each
 * release through free. Before allocating, each allocation reports its requested size to a
 * process-wide callback, if one is set. SetAllocationObserver installs the callback, and nullptr
 * removes it. The nothrow forms share the same path but return nullptr on failure.
 */
#include "AllocationObserver.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<AllocationObserver> gObserver{nullptr};

void* Allocate(std::size_t size)
{
  // The callback runs before the memory is taken, even for size 0. The acquire load pairs with the
  // release store in SetAllocationObserver.
  if (const AllocationObserver observer = gObserver.load(std::memory_order_acquire))
    observer(size);
  // Size 0 is raised to 1 byte, so an empty request still gets a distinct non-null pointer.
  if (void* memory = std::malloc(size == 0 ? 1 : size))
    return memory;
  throw std::bad_alloc();
}
} // namespace

void SetAllocationObserver(AllocationObserver observer)
{
  gObserver.store(observer, std::memory_order_release);
}

void* operator new(std::size_t size)
{
  return Allocate(size);
}

void* operator new[](std::size_t size)
{
  return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  try
  {
    // The callback still runs. Only bad_alloc is turned into nullptr.
    return Allocate(size);
  }
  catch (const std::bad_alloc&)
  {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
  return operator new(size, tag);
}

void operator delete(void* memory) noexcept
{
  // Every form frees with free, matching the malloc in Allocate. Sized forms ignore the size.
  std::free(memory);
}

void operator delete[](void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
  std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
  std::free(memory);
}

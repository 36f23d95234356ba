#include "AllocationCounter.h"
#include "AllocationObserver.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// Every heap call of a test program that links this file (malloc, calloc, realloc, aligned
// allocations and free, from the program and from every library it uses, operator new included)
// passes through here, so that audio paths can be checked for allocation.
namespace
{
// Every call is counted, so that a counter is told only where the count stood when it began and
// counters can start and end inside each other.
thread_local long tHeapCalls = 0;
std::atomic<kl::test::AllocationObserver> gObserver{nullptr};

void record()
{
  ++tHeapCalls;
  if (const kl::test::AllocationObserver observer = gObserver.load(std::memory_order_acquire))
    observer();
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// The sanitizers own malloc; their allocator reports every call to these hooks instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace
{
void onMalloc(const volatile void*, std::size_t) { record(); }
void onFree(const volatile void* p)
{
  if (p)
    record();
}
const int gHooksInstalled = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree);
} // namespace

#else

// glibc's own entry points, which its malloc, free and friends forward to.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* p, std::size_t size);
extern "C" void* __libc_memalign(std::size_t alignment, std::size_t size);
extern "C" void __libc_free(void* p);

extern "C" void* malloc(std::size_t size)
{
  record();
  return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size)
{
  record();
  return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, std::size_t size)
{
  record();
  return __libc_realloc(p, size);
}

extern "C" void* memalign(std::size_t alignment, std::size_t size)
{
  record();
  return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size)
{
  record();
  return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
    return EINVAL;
  record();
  void* p = __libc_memalign(alignment, size);
  if (!p)
    return ENOMEM;
  *out = p;
  return 0;
}

extern "C" void free(void* p)
{
  if (p)
    record();
  __libc_free(p);
}

#endif

namespace kl::test
{

void setAllocationObserver(AllocationObserver observer)
{
  gObserver.store(observer, std::memory_order_release);
}

AllocationCounter::AllocationCounter() : mStart(tHeapCalls)
{
}

long AllocationCounter::count() const
{
  return tHeapCalls - mStart;
}

} // namespace kl::test

#include "host/cli/HeapSetup.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kl::host
{

void setUpHeap()
{
#if defined(__GLIBC__)
  // The large buffers (loudness measurements, the spectrum's rings) are made once and freed at the
  // end: from the heap rather than each in a mapping of its own, freeing them costs no unmapping,
  // whose flushes of other processors' address caches are dear on a virtual machine.
  constexpr std::size_t kMappingThreshold = 32 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kMappingThreshold);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);

  // The library behind the meters zeroes each measurement state it makes, megabytes at a time;
  // faulting that in by 4 KB pages costs more than a short render's audio. The heap grows by a
  // block just below the threshold, which goes back to it unused, and that room is marked for
  // huge pages where the states will be made.
  constexpr std::size_t kRoom = kMappingThreshold - 2 * 1024 * 1024;
  constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
  const auto breakBefore = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // Volatile: a block freed unused may otherwise never be asked for.
  void* volatile block = std::malloc(kRoom);
  const auto breakAfter = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  std::free(block);
  // Another allocator (a sanitizer's) does not move the heap's break: nothing to mark then.
  if (!block || breakAfter <= breakBefore || start + kRoom > breakAfter)
    return;
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = breakAfter & ~(kHugePage - 1);
  // Without huge pages in the kernel this fails, and the pages stay small.
  if (end > first)
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

} // namespace kl::host

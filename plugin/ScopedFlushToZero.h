#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include <cstdint>

// Denormal inputs and results read as zero while an object lives, so that decaying filter and
// envelope states never fall onto the slow subnormal path. The previous mode comes back after.
class ScopedFlushToZero
{
public:
  ScopedFlushToZero()
  {
#if defined(__x86_64__) || defined(__i386__)
    mSaved = _mm_getcsr();
    constexpr unsigned int kFlushToZero = 0x8000;
    constexpr unsigned int kDenormalsAreZero = 0x0040;
    _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero);
#elif defined(__aarch64__)
    uint64_t fpcr = 0;
    asm volatile("mrs %0, fpcr" : "=r"(fpcr));
    mSaved = fpcr;
    constexpr uint64_t kFlushToZero = uint64_t{1} << 24;
    asm volatile("msr fpcr, %0" : : "r"(fpcr | kFlushToZero));
#endif
  }

  ~ScopedFlushToZero()
  {
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(static_cast<unsigned int>(mSaved));
#elif defined(__aarch64__)
    asm volatile("msr fpcr, %0" : : "r"(mSaved));
#endif
  }

  ScopedFlushToZero(const ScopedFlushToZero&) = delete;
  ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
  uint64_t mSaved = 0;
};

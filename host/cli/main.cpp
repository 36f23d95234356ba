#include "host/cli/Program.h"

#include <csignal>
#include <iostream>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv)
{
#if defined(__GLIBC__)
  // The large buffers (loudness measurements, the spectrum's rings) are made once and freed at the
  // end: from the heap rather than each in a mapping of its own, freeing them costs no unmapping,
  // whose flushes of other processors' address caches are dear on a virtual machine.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
  // A reader that went away (standard output piped to `head`, the X server) shows as a write that
  // fails, which the program reports, instead of ending it.
  std::signal(SIGPIPE, SIG_IGN);
  return kl::host::runProgram({argv + 1, argv + argc}, std::cout, std::cerr);
}

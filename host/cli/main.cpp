#include "host/cli/HeapSetup.h"
#include "host/cli/Program.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
  kl::host::setUpHeap();
  // A reader that went away (standard output piped to `head`, the X server) shows as a write that
  // fails, which the program reports, instead of ending it.
  std::signal(SIGPIPE, SIG_IGN);
  return kl::host::runProgram({argv + 1, argv + argc}, std::cout, std::cerr);
}

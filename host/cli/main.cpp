#include "host/cli/HeapSetup.h"
#include "host/cli/Program.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace
{

// A standard descriptor closed at the start would be taken by the first file the program opens,
// and what is meant for the terminal would land in an output. /dev/null holds its place, opened
// the other way round, so that using it fails as on a closed one, and closed on exec, as every
// descriptor the program opens itself is, so that no name of the stream reaches it.
void holdClosedStandardDescriptors()
{
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
      open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
}

} // namespace

int main(int argc, char** argv)
{
  holdClosedStandardDescriptors();
  kl::host::setUpHeap();
  // A reader that went away (standard output piped to `head`, the X server) shows as a write that
  // fails, which the program reports, instead of ending it.
  std::signal(SIGPIPE, SIG_IGN);
  return kl::host::runProgram({argv + 1, argv + argc}, std::cout, std::cerr);
}

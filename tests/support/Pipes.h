#pragma once

// The writing end of a pipe or FIFO, as the other end of a shell pipeline holds it: opened only
// once a reader is there, written whole unless the reader goes first, and never a wait without end.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <thread>

namespace kl::test
{

// The FIFO's writing end, in blocking mode, opened once a reader has opened the other end; -1 when
// stillWaiting says to give up, or after 30 s, before any reader came.
inline int openFifoOnceRead(const std::filesystem::path& fifo, const std::function<bool()>& stillWaiting = [] { return true; })
{
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;)
  {
    // Without O_NONBLOCK the open would wait, with no end, for a reader that may never come.
    if (const int descriptor = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); descriptor >= 0)
    {
      fcntl(descriptor, F_SETFL, 0);
      return descriptor;
    }
    if (errno != ENXIO || !stillWaiting() || std::chrono::steady_clock::now() > giveUp)
      return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Writes all the bytes, or as many as the reader takes before it goes; true when all were taken.
// SIGPIPE is held back in the calling thread meanwhile: a reader that went ends the write, not the
// test program.
inline bool writeAll(int descriptor, std::string_view bytes)
{
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
  std::size_t done = 0;
  while (done < bytes.size())
  {
    const ssize_t n = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  if (done < bytes.size() && errno == EPIPE)
  {
    const timespec now{};
    sigtimedwait(&brokenPipe, nullptr, &now);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return done == bytes.size();
}

} // namespace kl::test

#pragma once

// The other end of a pipe or FIFO, as the rest of a shell pipeline holds it: a writer opens it only
// once a reader is there and writes it whole unless the reader goes first, a reader takes all until
// the end, and neither waits without end.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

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

// Standard input fed from a thread, as `cat in.wav | kestrolumenfold render - ...`.
class FedPipe
{
public:
  explicit FedPipe(std::string bytes)
  {
    if (pipe2(mEnds, O_CLOEXEC) != 0)
      throw std::runtime_error("no pipe");
    mFeeder = std::thread([this, bytes = std::move(bytes)] {
      writeAll(mEnds[1], bytes);
      close(mEnds[1]);
    });
  }
  ~FedPipe()
  {
    closeReadingEnd();
    mFeeder.join();
  }
  FedPipe(const FedPipe&) = delete;
  FedPipe& operator=(const FedPipe&) = delete;

  int readingEnd() const { return mEnds[0]; }
  // Once the program holds its copy: the feeder then learns when the program has gone.
  void closeReadingEnd()
  {
    if (mEnds[0] >= 0)
      close(mEnds[0]);
    mEnds[0] = -1;
  }

private:
  int mEnds[2] = {-1, -1};
  std::thread mFeeder;
};

// Standard output read to its end by a thread, as `kestrolumenfold render in.wav - | cat > out.wav`.
class DrainedPipe
{
public:
  DrainedPipe()
  {
    if (pipe2(mEnds, O_CLOEXEC) != 0)
      throw std::runtime_error("no pipe");
    mReader = std::thread([this] {
      char block[1 << 16];
      for (;;)
      {
        const ssize_t n = read(mEnds[0], block, sizeof block);
        if (n < 0 && errno == EINTR)
          continue;
        if (n <= 0)
          break;
        mTaken.append(block, static_cast<std::size_t>(n));
      }
    });
  }
  ~DrainedPipe()
  {
    closeWritingEnd();
    if (mReader.joinable())
      mReader.join();
    close(mEnds[0]);
  }
  DrainedPipe(const DrainedPipe&) = delete;
  DrainedPipe& operator=(const DrainedPipe&) = delete;

  int writingEnd() const { return mEnds[1]; }
  // Once the program has ended: all that it wrote.
  const std::string& taken()
  {
    closeWritingEnd();
    if (mReader.joinable())
      mReader.join();
    return mTaken;
  }

private:
  void closeWritingEnd()
  {
    if (mEnds[1] >= 0)
      close(mEnds[1]);
    mEnds[1] = -1;
  }

  int mEnds[2] = {-1, -1};
  std::string mTaken;
  std::thread mReader;
};

} // namespace kl::test

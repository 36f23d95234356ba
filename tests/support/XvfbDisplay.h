#pragma once

// A private X server for one test: Xvfb on a display number it picks itself (-displayfd, so tests
// running side by side never collide), and the X tools run against it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/iplug/FileDescriptor.h"

namespace kl::test
{

// The path of an executable on PATH, or nothing.
inline std::optional<std::filesystem::path> findOnPath(const std::string& name)
{
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();)
  {
    const size_t colon = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, colon - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = colon + 1;
  }
  return std::nullopt;
}

class XvfbDisplay
{
public:
  XvfbDisplay(int width, int height, int depth = 24)
  {
    const auto xvfb = findOnPath("Xvfb");
    if (!xvfb)
      throw std::runtime_error("Xvfb is not installed");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::vector<std::string> args = {xvfb->string(), "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0)
      throw std::runtime_error("cannot make a pipe");
    // Both ends are closed on every way out, a throw included.
    iplug::FileDescriptor readEnd(fds[0]);
    iplug::FileDescriptor writeEnd(fds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end may itself be descriptor 3: it goes before the write end takes that number.
    posix_spawn_file_actions_addclose(&actions, readEnd.get());
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&mPid, xvfb->c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The server's copy is the only writer left, so a server that dies ends the read.
    writeEnd.reset();
    if (spawned != 0)
      throw std::runtime_error("cannot start Xvfb");
    const std::string number = readDisplayNumber(readEnd.get());
    if (number.empty())
    {
      stop();
      throw std::runtime_error("Xvfb did not start");
    }
    mName = ":" + number;
  }

  ~XvfbDisplay() { stop(); }

  // Ends the server, as when it goes away under its clients.
  void stop()
  {
    if (mPid <= 0)
      return;
    kill(mPid, SIGTERM);
    waitpid(mPid, nullptr, 0);
    mPid = -1;
  }

  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  const std::string& name() const { return mName; }

  // Runs an X tool (xdotool, import) against this display; returns its exit status.
  int run(const std::vector<std::string>& command) const
  {
    std::vector<std::string> args = command;
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    // xdotool reads the text it types as UTF-8 only under a UTF-8 locale.
    std::vector<std::string> env = {"DISPLAY=" + mName, "LC_ALL=C.UTF-8",
                                    "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
    std::vector<char*> envp;
    for (auto& e : env)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args.front().c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
      return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  // Empty when the server ended or said nothing in time.
  static std::string readDisplayNumber(int fd)
  {
    std::string number;
    pollfd ready{fd, POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
      number += c;
    return number;
  }

  pid_t mPid = -1;
  std::string mName;
};

} // namespace kl::test

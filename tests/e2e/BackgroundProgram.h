#pragma once

// Starts the kestrolumenfold program as a child process that runs while the test acts on it
// (sends it signals, clicks its window), then collects how it ended and what it printed.

#include "e2e/RunProgram.h"

#include <signal.h>

#include <chrono>
#include <thread>

namespace kl::test
{

class BackgroundProgram
{
public:
  // extraEnvironment entries ("DISPLAY=:3") replace the ones of the same name; "DISPLAY" alone
  // removes it. stdin is the test's own unless a descriptor is given for it; stdout goes to a file
  // in the folder unless a descriptor is given for it. Every signal has its default action,
  // whatever the test's runner ignores, but those ignored here, as nohup ignores SIGHUP and a
  // shell a background job's SIGINT.
  BackgroundProgram(const std::vector<std::string>& args, const std::filesystem::path& folder,
                    const std::vector<std::string>& extraEnvironment, int stdinDescriptor = -1,
                    const std::vector<int>& ignoredSignals = {}, int stdoutDescriptor = -1)
    : mFolder(folder)
  {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutDescriptor >= 0)
      posix_spawn_file_actions_adddup2(&actions, stdoutDescriptor, 1);
    else
      posix_spawn_file_actions_addopen(&actions, 1, outPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (stdinDescriptor >= 0)
      posix_spawn_file_actions_adddup2(&actions, stdinDescriptor, 0);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
      if (!replaced(*entry, extraEnvironment))
        environment.emplace_back(*entry);
    for (const std::string& entry : extraEnvironment)
      if (entry.find('=') != std::string::npos)
        environment.push_back(entry);

    std::string ignoring = "trap ''";
    for (const int signal : ignoredSignals)
      ignoring.append(" ").append(std::to_string(signal));
    ignoring.append("; exec \"$0\" \"$@\"");
    // The shell ignores them and becomes the program, which keeps them ignored.
    const ProgramArgv argv = ignoredSignals.empty() ? ProgramArgv(args) : ProgramArgv({kShell, "-c", ignoring, KL_PROGRAM}, args);
    std::vector<char*> envPointers;
    for (std::string& entry : environment)
      envPointers.push_back(entry.data());
    envPointers.push_back(nullptr);
    const int spawned = posix_spawn(&mPid, ignoredSignals.empty() ? KL_PROGRAM : kShell, &actions, &attributes, argv.get(),
                                    envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
      throw std::runtime_error("cannot start " KL_PROGRAM);
  }

  ~BackgroundProgram()
  {
    if (mPid > 0)
    {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
    }
  }

  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool running()
  {
    if (mPid <= 0)
      return false;
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) != mPid)
      return true;
    finish(status);
    return false;
  }

  pid_t pid() const { return mPid; }
  // Once the program has ended its pid is no more: a kill then could reach another process, or with
  // -1 every process the test may signal.
  void signal(int number)
  {
    if (mPid > 0)
      kill(mPid, number);
  }

  // Waits for the end, at most the given time (then it is killed and the exit code is -1).
  ProgramRun wait(std::chrono::seconds limit)
  {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (running())
    {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
      mPid = -1;
    }
    mRun.out = readWhole(outPath());
    mRun.err = readWhole(errPath());
    return mRun;
  }

private:
  static constexpr const char* kShell = "/bin/sh";

  static bool replaced(const std::string& entry, const std::vector<std::string>& extra)
  {
    const std::string name = entry.substr(0, entry.find('='));
    for (const std::string& e : extra)
      if (e.substr(0, e.find('=')) == name)
        return true;
    return false;
  }

  void finish(int status)
  {
    mRun.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    mPid = -1;
  }

  std::filesystem::path outPath() const { return mFolder / "background-stdout.txt"; }
  std::filesystem::path errPath() const { return mFolder / "background-stderr.txt"; }

  std::filesystem::path mFolder;
  pid_t mPid = -1;
  ProgramRun mRun;
};

} // namespace kl::test

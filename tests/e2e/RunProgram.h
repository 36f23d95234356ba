#pragma once

// Runs the kestrolumenfold program as a child process and collects what it printed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kl::test
{

struct ProgramRun
{
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string readWhole(const std::filesystem::path& path)
{
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The program's path, then the arguments, as posix_spawn and execv take them.
class ProgramArgv
{
public:
  explicit ProgramArgv(const std::vector<std::string>& args)
    : ProgramArgv({KL_PROGRAM}, args)
  {
  }
  // Another program's path and its own arguments first, then the given ones.
  ProgramArgv(std::vector<std::string> leading, const std::vector<std::string>& args)
    : mStrings(std::move(leading))
  {
    mStrings.insert(mStrings.end(), args.begin(), args.end());
    for (auto& arg : mStrings)
      mPointers.push_back(arg.data());
    mPointers.push_back(nullptr);
  }
  ProgramArgv(const ProgramArgv&) = delete;
  ProgramArgv& operator=(const ProgramArgv&) = delete;

  char* const* get() const { return mPointers.data(); }

private:
  std::vector<std::string> mStrings;
  std::vector<char*> mPointers;
};

// The program started as a child process; wait() collects what it printed. stdout and stderr go
// to files in the given folder unless stdout is given another path; stderr is therefore not a
// terminal. stdin is the test's own unless a descriptor is given for it.
class StartedProgram
{
public:
  StartedProgram(const std::vector<std::string>& args, const std::filesystem::path& folder,
                 const std::filesystem::path& stdoutPath = {}, int stdinDescriptor = -1)
    : mOutPath(stdoutPath.empty() ? folder / "stdout.txt" : stdoutPath)
    , mErrPath(folder / "stderr.txt")
    , mCapturesOut(stdoutPath.empty())
  {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, mOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, mErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (stdinDescriptor >= 0)
      posix_spawn_file_actions_adddup2(&actions, stdinDescriptor, 0);

    const ProgramArgv argv(args);
    const int spawned = posix_spawn(&mPid, KL_PROGRAM, &actions, nullptr, argv.get(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
      throw std::runtime_error("cannot start " KL_PROGRAM);
  }

  pid_t pid() const { return mPid; }

  ProgramRun wait()
  {
    int status = 0;
    waitpid(mPid, &status, 0);
    ProgramRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (mCapturesOut)
    {
      run.out = readWhole(mOutPath);
      std::filesystem::remove(mOutPath);
    }
    run.err = readWhole(mErrPath);
    std::filesystem::remove(mErrPath);
    return run;
  }

private:
  std::filesystem::path mOutPath;
  std::filesystem::path mErrPath;
  bool mCapturesOut;
  pid_t mPid = 0;
};

inline ProgramRun runKestrolumenfold(const std::vector<std::string>& args, const std::filesystem::path& folder)
{
  return StartedProgram(args, folder).wait();
}

} // namespace kl::test

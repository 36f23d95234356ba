#pragma once

// Runs the kestrolumenfold program in a child confined as a test needs: another environment,
// another user, a limit on its data, standard input or output on a descriptor. One that runs past
// the test's deadline is killed.

#include "e2e/RunProgram.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace kl::test
{

struct Confinement
{
  // "NAME=value" sets NAME, "NAME" alone removes it.
  std::vector<std::string> environment;
  // Taken from root: the user and group the program runs as, without root's other groups.
  std::optional<uid_t> user;
  std::optional<gid_t> group;
  // RLIMIT_DATA, in bytes.
  std::optional<rlim_t> dataLimit;
  int standardInput = -1;
  // Where standard output goes instead of a file of the capture folder; the run's out is then empty.
  int standardOutput = -1;
  // Where standard error goes instead of a file of the capture folder; the run's err is then empty.
  int standardError = -1;
  // More descriptors the program is given: its number, then the test's descriptor it is a copy of.
  std::vector<std::pair<int, int>> descriptors;
  // Closed when it starts, as `>&-` leaves standard output.
  std::vector<int> closed;
};

// The run's exitCode is -1 when it died of a signal or was killed at the deadline. stderr and,
// unless the confinement gives it a descriptor, stdout go to files in captureFolder.
inline ProgramRun runConfined(const std::vector<std::string>& args, const std::filesystem::path& captureFolder,
                              const Confinement& confinement, std::chrono::seconds deadline)
{
  const std::filesystem::path outPath = captureFolder / "confined-stdout.txt";
  const std::filesystem::path errPath = captureFolder / "confined-stderr.txt";
  const ProgramArgv argv(args);

  const pid_t pid = fork();
  if (pid < 0)
    throw std::runtime_error("cannot fork");
  if (pid == 0)
  {
    const int out = confinement.standardOutput >= 0 ? confinement.standardOutput
                                                    : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = confinement.standardError >= 0 ? confinement.standardError
                                                   : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
      _exit(125);
    if (confinement.standardInput >= 0 && dup2(confinement.standardInput, 0) < 0)
      _exit(125);
    // dup2 onto the same number leaves close-on-exec set, which a shell's redirection clears.
    for (const auto& [number, given] : confinement.descriptors)
      if ((number == given ? fcntl(number, F_SETFD, 0) : dup2(given, number)) < 0)
        _exit(125);
    for (const int number : confinement.closed)
      close(number);
    for (const std::string& entry : confinement.environment)
    {
      const std::size_t equals = entry.find('=');
      if (equals == std::string::npos)
        unsetenv(entry.c_str());
      else
        setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
    const rlimit limit{confinement.dataLimit.value_or(RLIM_INFINITY), confinement.dataLimit.value_or(RLIM_INFINITY)};
    if (confinement.dataLimit && setrlimit(RLIMIT_DATA, &limit) != 0)
      _exit(125);
    if (confinement.group && (setgroups(0, nullptr) != 0 || setgid(*confinement.group) != 0))
      _exit(125);
    if (confinement.user && setuid(*confinement.user) != 0)
      _exit(125);
    execv(KL_PROGRAM, argv.get());
    _exit(126);
  }

  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0)
  {
    if (std::chrono::steady_clock::now() >= end)
    {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readWhole(outPath);
  run.err = readWhole(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

} // namespace kl::test

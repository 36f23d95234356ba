// Signals against commands: a signal that stops a command from outside (Ctrl-C once or twice,
// SIGTERM, a closed terminal's SIGHUP, SIGQUIT) ends it at once with 128 + its number, leaves
// nothing beside the destination or in TMPDIR, and leaves the destination absent or as it was:
// new, an existing file replaced whole, or a file with hard links caught mid-rewrite.

#include "e2e/BackgroundProgram.h"
#include "e2e/FileSystemHooks.h"
#include "support/NamedCase.h"
#include "support/Pipes.h"
#include "support/ScratchFolder.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace
{

using namespace kl::test;
using namespace std::chrono_literals;
// Far beyond what any case takes to run or to end.
constexpr auto kWatchdog = 60s;
// Far beyond what stopping takes, far below the minutes that an hour of the built-in signal takes.
constexpr auto kAtOnce = 10s;
const std::string kOldContents = "the old contents\n";

enum class Work
{
  RenderFromAFile,
  RenderFromAPipe,
  TestSignal,
  EditorOnItsSignal,
  EditorOnAnInput,
};

struct WorkCase : NamedCase
{
  Work work;
};

const WorkCase kWorks[] = {
  {"RenderFromAFile", Work::RenderFromAFile}, {"RenderFromAPipe", Work::RenderFromAPipe}, {"TestSignal", Work::TestSignal},
  {"EditorOnItsSignal", Work::EditorOnItsSignal}, {"EditorOnAnInput", Work::EditorOnAnInput},
};

enum class Destination
{
  New,
  Existing,
  // Rewritten in place: the hooks hold the program once its new contents have begun, and again
  // once its old ones are being put back.
  HardLinked,
};

struct DestinationCase : NamedCase
{
  Destination destination;
};

const DestinationCase kDestinations[] = {
  {"New", Destination::New}, {"Existing", Destination::Existing}, {"HardLinked", Destination::HardLinked}};

struct Stop : NamedCase
{
  std::vector<int> signals; // sent one after the other
};

const Stop kStops[] = {
  {"Sigint", {SIGINT}}, {"Sigterm", {SIGTERM}}, {"Sighup", {SIGHUP}}, {"Sigquit", {SIGQUIT}}, {"TwoSigints", {SIGINT, SIGINT}},
};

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

class Signalled : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // A program that died of SIGQUIT leaves no core behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
  }

  void SetUp() override
  {
    for (const char* folder : {"out", "tmp", "hooks"})
      std::filesystem::create_directory(mFolder / folder);
  }

  std::filesystem::path out(const std::string& name) const { return mFolder / "out" / name; }

  void makeHardLinked(const std::filesystem::path& destination, const std::string& contents) const
  {
    std::ofstream(destination, std::ios::binary) << contents;
    std::filesystem::create_hard_link(destination, out("link"));
  }

  BackgroundProgram start(const std::vector<std::string>& args, int stdinDescriptor = -1) const
  {
    return BackgroundProgram(args, mFolder.path(),
                             withFileSystemHooks({"TMPDIR=" + (mFolder / "tmp").string(), "KL_PAUSE_FOLDER=" + (mFolder / "hooks").string()}),
                             stdinDescriptor);
  }

  // Waits (bounded) until the condition holds; false when the program ended first.
  static bool waitUntil(BackgroundProgram& program, const std::function<bool()>& condition)
  {
    for (const auto end = std::chrono::steady_clock::now() + kWatchdog; std::chrono::steady_clock::now() < end;)
    {
      if (!program.running())
        return false;
      if (condition())
        return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  // Whether the program has its handler for Ctrl-C in place, as the system tells.
  static bool catchesSigint(pid_t pid)
  {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("SigCgt:"))
        return (std::stoull(line.substr(std::strlen("SigCgt:")), nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
  }

  // The processor time the program has spent so far, as the system counts it.
  static double cpuSeconds(pid_t pid)
  {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's name, which may hold blanks, in brackets; user and system
    // time are the 12th and 13th of them.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 0; i < 11; ++i)
      fields >> field;
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  bool pausedInARewrite() const { return std::filesystem::exists(mFolder / "hooks" / "paused"); }
  void letTheRewriteGoOn() const { std::filesystem::remove(mFolder / "hooks" / "paused"); }
  bool writingBesideTheDestination() const
  {
    const auto names = mFolder.entries("out");
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.find(".partial-") != std::string::npos; });
  }

  // Lets every rewrite go on until the program ends.
  ProgramRun finish(BackgroundProgram& program) const
  {
    waitUntil(program, [this] {
      if (pausedInARewrite())
        letTheRewriteGoOn();
      return false;
    });
    return program.wait(kWatchdog);
  }

  ScratchFolder mFolder;
};

class SignalEndings : public Signalled, public testing::WithParamInterface<std::tuple<WorkCase, Stop, DestinationCase>>
{
protected:
  // Long enough that the work is still under way when the signal lands, short enough for a table.
  static std::vector<std::string> args(Work work, const std::string& input, const std::string& destination)
  {
    switch (work)
    {
    case Work::RenderFromAFile: return {"render", input, destination};
    case Work::RenderFromAPipe: return {"render", "-", destination};
    case Work::TestSignal: return {"testsignal", destination, "--seconds", "20"};
    case Work::EditorOnItsSignal: return {"editor", "--png", destination, "--seconds", "5"};
    case Work::EditorOnAnInput: return {"editor", "--png", destination, "--input", input, "--seconds", "5"};
    }
    return {};
  }
};

// The first signal lands once the work is under way: its partial file beside the destination is
// there, or the rewrite of a hard-linked one has begun. A second Ctrl-C comes 10 ms later, or, for
// a rewrite, once the old contents are being put back.
TEST_P(SignalEndings, EndTheCommandLeavingTheDestinationAsItWas)
{
  const auto& [workCase, stop, destinationCase] = GetParam();
  const Work work = workCase.work;
  const Destination destination = destinationCase.destination;
  const bool picture = work == Work::EditorOnItsSignal || work == Work::EditorOnAnInput;
  const std::filesystem::path target = out(picture ? "out.png" : "out.wav");
  if (work == Work::RenderFromAFile || work == Work::RenderFromAPipe || work == Work::EditorOnAnInput)
    writeAudio(mFolder / "in.wav", makeSines(48000, 2, 20 * 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  if (destination == Destination::Existing)
    std::ofstream(target, std::ios::binary) << kOldContents;
  if (destination == Destination::HardLinked)
    makeHardLinked(target, kOldContents);
  const auto before = mFolder.entries("out");

  std::optional<FedPipe> pipe;
  if (work == Work::RenderFromAPipe)
    pipe.emplace(readWhole(mFolder / "in.wav"));
  BackgroundProgram program = start(args(work, (mFolder / "in.wav").string(), target.string()), pipe ? pipe->readingEnd() : -1);
  if (pipe)
    pipe->closeReadingEnd();

  const bool rewrite = destination == Destination::HardLinked;
  ASSERT_TRUE(waitUntil(program, [&] { return rewrite ? pausedInARewrite() : writingBesideTheDestination(); }))
    << "ended before it was signalled: " << program.wait(1s).err;
  program.signal(stop.signals.front());
  if (stop.signals.size() > 1)
  {
    if (rewrite)
    {
      letTheRewriteGoOn();
      ASSERT_TRUE(waitUntil(program, [&] { return pausedInARewrite(); })) << "the old contents were not put back";
    }
    else
      std::this_thread::sleep_for(10ms);
    program.signal(stop.signals.back());
  }
  const ProgramRun run = finish(program);

  EXPECT_EQ(run.exitCode, 128 + stop.signals.front()) << "-1: ended by the signal itself, or by the watchdog. " << run.err;
  EXPECT_EQ(run.err, "kestrolumenfold: interrupted\n");
  EXPECT_EQ(mFolder.entries("out"), before);
  EXPECT_EQ(mFolder.entries("tmp"), std::vector<std::string>());
  if (destination != Destination::New)
  {
    EXPECT_EQ(readWhole(target), kOldContents);
  }
  if (rewrite)
  {
    EXPECT_EQ(std::filesystem::hard_link_count(target), 2u);
    EXPECT_EQ(readWhole(out("link")), kOldContents);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SignalEndings,
                         testing::Combine(testing::ValuesIn(kWorks), testing::ValuesIn(kStops), testing::ValuesIn(kDestinations)),
                         caseName);

// What no program can catch: its old contents are whole in a hidden file beside it, which the
// README names, until the new ones are.
TEST_F(Signalled, AKillMidRewriteLeavesTheOldContentsBesideTheDestination)
{
  const std::string old(1 << 20, 'o');
  makeHardLinked(out("ts.wav"), old);
  BackgroundProgram program = start({"testsignal", out("ts.wav").string(), "--seconds", "1"});
  ASSERT_TRUE(waitUntil(program, [&] { return pausedInARewrite(); })) << program.wait(1s).err;
  program.signal(SIGKILL);
  program.wait(kWatchdog);

  EXPECT_NE(readWhole(out("link")), old) << "the rewrite was under way";
  const auto names = mFolder.entries("out");
  ASSERT_EQ(names.size(), 3u);
  EXPECT_THAT(names.front(), testing::MatchesRegex("\\.ts\\.wav\\.backup-......"));
  EXPECT_EQ(readWhole(out(names.front())), old);
}

// The built-in signal is made block by block, each asking for a signal, even while its level is
// found: an hour's worth, which would take minutes, stops at once.
TEST_F(Signalled, AnHourOfTheBuiltInSignalStopsAtOnce)
{
  const std::vector<std::string> commands[] = {
    {"testsignal", out("ts.wav").string(), "--seconds", "3600"},
    {"editor", "--png", out("e.png").string(), "--seconds", "3600"},
  };
  std::ofstream(out("ts.wav"), std::ios::binary) << kOldContents;
  for (const auto& args : commands)
  {
    BackgroundProgram program = start(args);
    // Half a second of work is well inside the level's pass and far from its end.
    ASSERT_TRUE(waitUntil(program, [&] { return catchesSigint(program.pid()) && cpuSeconds(program.pid()) > 0.5; }))
      << program.wait(1s).err;
    program.signal(SIGINT);
    const ProgramRun run = program.wait(kAtOnce);
    EXPECT_EQ(run.exitCode, 130) << args.front() << ": -1 is the watchdog; " << run.err;
    EXPECT_EQ(mFolder.entries("out"), std::vector<std::string>{"ts.wav"});
    EXPECT_EQ(readWhole(out("ts.wav")), kOldContents);
  }
}

} // namespace

// Signals against commands: a signal that stops a command from outside (Ctrl-C once or twice,
// SIGTERM, a closed terminal's SIGHUP, SIGQUIT) ends it at once with 128 + its number, leaves
// nothing beside the destination or in TMPDIR, and leaves every output absent or as it was: the
// audio or picture new, an existing file replaced whole, or a file with hard links caught
// mid-rewrite, and the state and preset kept beside it. Until every output is whole and synced a
// signal still stops the command; one that the program was started ignoring stays ignored.

#include "e2e/BackgroundProgram.h"
#include "e2e/FileSystemHooks.h"
#include "support/NamedCase.h"
#include "support/Pipes.h"
#include "support/ScratchFolder.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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

// When the first signal lands.
enum class Moment
{
  // The work is under way: the file beside the destination is being written, or the rewrite of
  // one with hard links has begun.
  Working,
  // The hooks hold the program once the destination's new contents are synced, beside it or in
  // place, before they are put in place or their backup is removed.
  Syncing,
};

struct DestinationCase : NamedCase
{
  Destination destination;
  Moment moment = Moment::Working;
};

const DestinationCase kDestinations[] = {
  {"New", Destination::New}, {"Existing", Destination::Existing}, {"HardLinked", Destination::HardLinked}};
const DestinationCase kSyncedDestinations[] = {{"NewSyncing", Destination::New, Moment::Syncing},
                                               {"HardLinkedSyncing", Destination::HardLinked, Moment::Syncing}};

struct Stop : NamedCase
{
  std::vector<int> signals; // sent one after the other
};

const Stop kStops[] = {
  {"Sigint", {SIGINT}}, {"Sigterm", {SIGTERM}}, {"Sighup", {SIGHUP}}, {"Sigquit", {SIGQUIT}}, {"TwoSigints", {SIGINT, SIGINT}},
};
// Ignored when the program starts: nohup's SIGHUP, and a background job's SIGINT.
const Stop kIgnoredStops[] = {{"IgnoredSighup", {SIGHUP}}, {"IgnoredSigint", {SIGINT}}};

// Standard output into a pipe whose reader takes bytes only when the test says, as a pager that
// waits for a key.
class StalledPipe
{
public:
  StalledPipe()
  {
    if (pipe2(mEnds, O_CLOEXEC) != 0)
      throw std::runtime_error("no pipe");
  }
  ~StalledPipe()
  {
    close(mEnds[0]);
    close(mEnds[1]);
  }
  StalledPipe(const StalledPipe&) = delete;
  StalledPipe& operator=(const StalledPipe&) = delete;

  int writingEnd() const { return mEnds[1]; }

  // Fills it to the last byte, as a reader that stopped long ago leaves it.
  void fill() const
  {
    fcntl(mEnds[1], F_SETFL, O_NONBLOCK);
    const std::string bytes(1 << 16, 'x');
    for (std::size_t size = bytes.size(); size > 0; size /= 2)
      while (write(mEnds[1], bytes.data(), size) > 0)
        ;
    // The program's writes then wait for room, as they would on any pipe.
    fcntl(mEnds[1], F_SETFL, 0);
  }

  std::size_t held() const
  {
    int bytes = 0;
    ioctl(mEnds[0], FIONREAD, &bytes);
    return static_cast<std::size_t>(bytes);
  }

  void take(std::size_t size) const
  {
    std::string bytes(size, '\0');
    for (std::size_t taken = 0; taken < size;)
    {
      const ssize_t n = read(mEnds[0], bytes.data(), size - taken);
      if (n <= 0)
        throw std::runtime_error("the pipe gave less than was asked");
      taken += static_cast<std::size_t>(n);
    }
  }

private:
  int mEnds[2] = {-1, -1};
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

  // pauseAtSyncOf: where the hooks hold the program, when not in a rewrite: after syncing the file
  // whose path starts so.
  BackgroundProgram start(const std::vector<std::string>& args, int stdinDescriptor = -1, const std::filesystem::path& pauseAtSyncOf = {},
                          const std::vector<int>& ignoredSignals = {}, int stdoutDescriptor = -1) const
  {
    std::vector<std::string> settings = {"TMPDIR=" + (mFolder / "tmp").string(), "KL_PAUSE_FOLDER=" + (mFolder / "hooks").string()};
    if (!pauseAtSyncOf.empty())
      settings.push_back("KL_PAUSE_SYNC_OF=" + pauseAtSyncOf.string());
    return BackgroundProgram(args, mFolder.path(), withFileSystemHooks(settings), stdinDescriptor, ignoredSignals, stdoutDescriptor);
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

  // Whether the program waits in a call that opens a file, as a writer waits for a FIFO's reader.
  static bool waitsToOpenAFile(pid_t pid)
  {
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    return syscall >> number && number == SYS_openat;
  }

  // Whether the program waits in a write to its standard output, as a writer waits for room in a
  // full pipe. A stream's buffered writes may come gathered.
  static bool waitsToWriteItsOutput(pid_t pid)
  {
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string descriptor;
    return syscall >> number >> descriptor && (number == SYS_write || number == SYS_writev) && descriptor == "0x1";
  }

  bool paused() const { return std::filesystem::exists(mFolder / "hooks" / "paused"); }
  void letItGoOn() const { std::filesystem::remove(mFolder / "hooks" / "paused"); }
  bool writingBesideTheDestination() const
  {
    const auto names = mFolder.entries("out");
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.find(".partial-") != std::string::npos; });
  }

  // Lets every rewrite and sync go on until the program ends.
  ProgramRun finish(BackgroundProgram& program) const
  {
    waitUntil(program, [this] {
      if (paused())
        letItGoOn();
      return false;
    });
    return program.wait(kWatchdog);
  }

  ScratchFolder mFolder;
};

class SignalEndings : public Signalled, public testing::WithParamInterface<std::tuple<WorkCase, Stop, DestinationCase>>
{
protected:
  void SetUp() override
  {
    Signalled::SetUp();
    mWork = std::get<WorkCase>(GetParam()).work;
    mDestination = std::get<DestinationCase>(GetParam()).destination;
    mMoment = std::get<DestinationCase>(GetParam()).moment;
    if (mWork == Work::RenderFromAFile || mWork == Work::RenderFromAPipe || mWork == Work::EditorOnAnInput)
      writeAudio(mFolder / "in.wav", makeSines(48000, 2, 20 * 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    if (mDestination == Destination::Existing)
      std::ofstream(target(), std::ios::binary) << kOldContents;
    if (mDestination == Destination::HardLinked)
      makeHardLinked(target(), kOldContents);
    mBefore = mFolder.entries("out");
  }

  bool picture() const { return mWork == Work::EditorOnItsSignal || mWork == Work::EditorOnAnInput; }
  std::filesystem::path target() const { return out(picture() ? "out.png" : "out.wav"); }
  // What the command keeps beside its audio or picture.
  std::vector<std::string> keptBeside() const
  {
    if (mWork == Work::TestSignal)
      return {};
    return picture() ? std::vector<std::string>{"state.json"} : std::vector<std::string>{"preset.fxp", "state.json"};
  }

  // Long enough that the work is still under way when the signal lands, short enough for a table.
  std::vector<std::string> args() const
  {
    const std::string input = (mFolder / "in.wav").string();
    const std::string destination = target().string();
    const std::vector<std::string> keeping = {"--save-state", out("state.json").string(), "--save-preset", out("preset.fxp").string()};
    const std::vector<std::string> keepingState(keeping.begin(), keeping.begin() + 2);
    switch (mWork)
    {
    case Work::RenderFromAFile: return joined({"render", input, destination}, keeping);
    case Work::RenderFromAPipe: return joined({"render", "-", destination}, keeping);
    case Work::TestSignal: return {"testsignal", destination, "--seconds", "20"};
    case Work::EditorOnItsSignal: return joined({"editor", "--png", destination, "--seconds", "5"}, keepingState);
    case Work::EditorOnAnInput: return joined({"editor", "--png", destination, "--input", input, "--seconds", "5"}, keepingState);
    }
    return {};
  }

  static std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second)
  {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  }

  // Where the hooks hold a program caught syncing: after the sync of the destination itself, when
  // rewritten in place, else of the file beside it.
  std::filesystem::path syncedFile() const
  {
    if (mMoment != Moment::Syncing)
      return {};
    const std::filesystem::path folder = std::filesystem::canonical(mFolder / "out");
    const std::string name = target().filename().string();
    return mDestination == Destination::HardLinked ? folder / name : folder / ("." + name + ".partial-");
  }

  // Starts the work, its standard input fed from a pipe where it reads one.
  BackgroundProgram startTheWork(const std::filesystem::path& pauseAtSyncOf, const std::vector<int>& ignoredSignals = {})
  {
    if (mWork == Work::RenderFromAPipe)
      mPipe.emplace(readWhole(mFolder / "in.wav"));
    return start(args(), mPipe ? mPipe->readingEnd() : -1, pauseAtSyncOf, ignoredSignals);
  }

  // Waits (bounded) until the first signal is due; false when the program ended first.
  bool theMomentCame(BackgroundProgram& program) const
  {
    const bool held = mDestination == Destination::HardLinked || mMoment == Moment::Syncing;
    return waitUntil(program, [&] { return held ? paused() : writingBesideTheDestination(); });
  }

  Work mWork = Work::TestSignal;
  Destination mDestination = Destination::New;
  Moment mMoment = Moment::Working;
  std::vector<std::string> mBefore;
  std::optional<FedPipe> mPipe;
};

// The first signal lands once the work is under way or its output is being synced. A second
// Ctrl-C comes 10 ms later, or, for a rewrite, once the old contents are being put back.
TEST_P(SignalEndings, EndTheCommandLeavingEveryOutputAsItWas)
{
  const Stop& stop = std::get<Stop>(GetParam());
  BackgroundProgram program = startTheWork(syncedFile());
  if (mPipe)
    mPipe->closeReadingEnd();

  ASSERT_TRUE(theMomentCame(program)) << "ended before it was signalled: " << program.wait(1s).err;
  program.signal(stop.signals.front());
  if (stop.signals.size() > 1)
  {
    if (mDestination == Destination::HardLinked)
    {
      letItGoOn();
      ASSERT_TRUE(waitUntil(program, [&] { return paused(); })) << "the old contents were not put back";
    }
    else
      std::this_thread::sleep_for(10ms);
    program.signal(stop.signals.back());
  }
  const ProgramRun run = finish(program);

  EXPECT_EQ(run.exitCode, 128 + stop.signals.front()) << "-1: ended by the signal itself, or by the watchdog. " << run.err;
  EXPECT_EQ(run.err, "kestrolumenfold: interrupted\n");
  EXPECT_EQ(mFolder.entries("out"), mBefore);
  EXPECT_EQ(mFolder.entries("tmp"), std::vector<std::string>());
  if (mDestination != Destination::New)
  {
    EXPECT_TRUE(readWhole(target()) == kOldContents) << "the destination was replaced";
  }
  if (mDestination == Destination::HardLinked)
  {
    EXPECT_EQ(std::filesystem::hard_link_count(target()), 2u);
    EXPECT_TRUE(readWhole(out("link")) == kOldContents) << "the other link sees new contents";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SignalEndings,
                         testing::Combine(testing::ValuesIn(kWorks), testing::ValuesIn(kStops), testing::ValuesIn(kDestinations)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(WhileSynced, SignalEndings,
                         testing::Combine(testing::ValuesIn(kWorks), testing::ValuesIn(kStops), testing::ValuesIn(kSyncedDestinations)),
                         caseName);

class IgnoredSignalEndings : public SignalEndings
{
};

// As nohup and a shell's background jobs mean it: the signal changes nothing, and the command
// puts every output in place.
TEST_P(IgnoredSignalEndings, LetTheCommandFinishWithEveryOutputNew)
{
  const Stop& stop = std::get<Stop>(GetParam());
  BackgroundProgram program = startTheWork({}, stop.signals);
  if (mPipe)
    mPipe->closeReadingEnd();

  ASSERT_TRUE(theMomentCame(program)) << "ended before it was signalled: " << program.wait(1s).err;
  program.signal(stop.signals.front());
  const ProgramRun run = finish(program);

  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> expected = mBefore;
  if (mDestination == Destination::New)
    expected.push_back(target().filename().string());
  for (const std::string& kept : keptBeside())
    expected.push_back(kept);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(mFolder.entries("out"), expected);
  EXPECT_EQ(mFolder.entries("tmp"), std::vector<std::string>());
  EXPECT_TRUE(readWhole(target()) != kOldContents) << "the destination was not replaced";
  if (mDestination == Destination::HardLinked)
  {
    EXPECT_EQ(std::filesystem::hard_link_count(target()), 2u);
    EXPECT_TRUE(readWhole(out("link")) == readWhole(target())) << "the other link does not see the new contents";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, IgnoredSignalEndings,
                         testing::Combine(testing::ValuesIn(kWorks), testing::ValuesIn(kIgnoredStops), testing::ValuesIn(kDestinations)),
                         caseName);

// A state that waits for its reader holds the picture back: stopped there, the picture is as it was.
TEST_F(Signalled, AnEditorStoppedWhileItsStateWaitsLeavesItsPictureAsItWas)
{
  std::ofstream(out("e.png"), std::ios::binary) << kOldContents;
  ASSERT_EQ(mkfifo(out("state.json").c_str(), 0644), 0);
  BackgroundProgram program =
    start({"editor", "--png", out("e.png").string(), "--seconds", "0.2", "--save-state", out("state.json").string()});
  ASSERT_TRUE(waitUntil(program, [&] { return waitsToOpenAFile(program.pid()); })) << program.wait(1s).err;
  program.signal(SIGTERM);
  const ProgramRun run = finish(program);

  EXPECT_EQ(run.exitCode, 143) << run.err;
  EXPECT_TRUE(readWhole(out("e.png")) == kOldContents) << "the picture was replaced";
  EXPECT_EQ(mFolder.entries("out"), (std::vector<std::string>{"e.png", "state.json"}));
  EXPECT_EQ(mFolder.entries("tmp"), std::vector<std::string>());
}

// What no program can catch: its old contents are whole in a hidden file beside it, which the
// README names, until the new ones are.
TEST_F(Signalled, AKillMidRewriteLeavesTheOldContentsBesideTheDestination)
{
  const std::string old(1 << 20, 'o');
  makeHardLinked(out("ts.wav"), old);
  BackgroundProgram program = start({"testsignal", out("ts.wav").string(), "--seconds", "1"});
  ASSERT_TRUE(waitUntil(program, [&] { return paused(); })) << program.wait(1s).err;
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

// The report is written before the outputs are put in place: one that waits for room in a full
// pipe can still be stopped, and then no output is new.
TEST_F(Signalled, AReportWaitingOnAFullPipeStopsWithEveryOutputAsItWas)
{
  writeAudio(mFolder / "in.wav", makeSines(48000, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  for (const char* name : {"out.wav", "s.json"})
    std::ofstream(out(name), std::ios::binary) << kOldContents;
  StalledPipe report;
  report.fill();
  BackgroundProgram program =
    start({"render", (mFolder / "in.wav").string(), out("out.wav").string(), "--save-state", out("s.json").string()}, -1, {}, {},
          report.writingEnd());
  ASSERT_TRUE(waitUntil(program, [&] { return waitsToWriteItsOutput(program.pid()); })) << program.wait(1s).err;
  program.signal(SIGTERM);
  const ProgramRun run = program.wait(kAtOnce);

  EXPECT_EQ(run.exitCode, 143) << "-1: ended by the signal itself, or by the watchdog. " << run.err;
  EXPECT_EQ(run.err, "kestrolumenfold: interrupted\n");
  for (const char* name : {"out.wav", "s.json"})
    EXPECT_TRUE(readWhole(out(name)) == kOldContents) << name << " was replaced";
  EXPECT_EQ(mFolder.entries("out"), (std::vector<std::string>{"out.wav", "s.json"}));
  EXPECT_EQ(mFolder.entries("tmp"), std::vector<std::string>());
}

// A reader that takes 8 KB lets a waiting write go on part of the way, and it waits again: a stop
// request is heard after that partial write as after any other.
TEST_F(Signalled, AStreamWaitingAfterAPartialWriteStopsAtOnce)
{
  StalledPipe stream;
  BackgroundProgram program = start({"testsignal", "-", "--seconds", "5"}, -1, {}, {}, stream.writingEnd());
  ASSERT_TRUE(waitUntil(program, [&] { return waitsToWriteItsOutput(program.pid()); })) << program.wait(1s).err;
  const std::size_t full = stream.held();
  stream.take(8 * 1024);
  ASSERT_TRUE(waitUntil(program, [&] { return stream.held() >= full && waitsToWriteItsOutput(program.pid()); }))
    << program.wait(1s).err;
  program.signal(SIGTERM);
  const ProgramRun run = program.wait(kAtOnce);

  EXPECT_EQ(run.exitCode, 143) << "-1: ended by the signal itself, or by the watchdog. " << run.err;
  EXPECT_EQ(run.err, "kestrolumenfold: interrupted\n");
  EXPECT_EQ(mFolder.entries("tmp"), std::vector<std::string>());
}

} // namespace

// Audio that reaches the program through a pipe or a FIFO renders as the same file does from disk,
// in every container, empty audio included.

#include "e2e/RunProgram.h"
#include "support/Pipes.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

using namespace kl::test;
using testing::HasSubstr;

// A low rate keeps three seconds of audio quick to render.
constexpr int kRate = 8000;

struct Container
{
  const char* name;
  int format;
};

const Container kContainers[] = {
  {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16}, {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24}, {"w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT},
  {"rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_16}, {"caf", SF_FORMAT_CAF | SF_FORMAT_DOUBLE}, {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
  {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
};

enum class Route
{
  File,
  Pipe,
  Fifo,
};

// The program started with the reading end of a new pipe as its standard input; writeEnd is the
// other end, for the test to write and close.
StartedProgram startReadingAPipe(const std::vector<std::string>& args, const ScratchFolder& folder, int& writeEnd)
{
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    throw std::runtime_error("cannot make a pipe");
  StartedProgram program(args, folder.path(), {}, ends[0]);
  close(ends[0]);
  writeEnd = ends[1];
  return program;
}

// Renders input into output the way route says, the bytes written from a thread of their own as
// the other end of a shell pipeline writes them.
ProgramRun renderThrough(Route route, const std::filesystem::path& input, const std::filesystem::path& output,
                         const ScratchFolder& folder)
{
  if (route == Route::File)
    return runKestrolumenfold({"render", input.string(), output.string(), "--quiet"}, folder.path());
  const std::string bytes = readWhole(input);
  if (route == Route::Pipe)
  {
    int writeEnd = -1;
    StartedProgram program = startReadingAPipe({"render", "-", output.string(), "--quiet"}, folder, writeEnd);
    std::thread feeder([&] {
      writeAll(writeEnd, bytes);
      close(writeEnd);
    });
    ProgramRun run = program.wait();
    feeder.join();
    return run;
  }
  const std::filesystem::path fifo = folder / "fifo";
  std::filesystem::remove(fifo);
  mkfifo(fifo.c_str(), 0600);
  StartedProgram program({"render", fifo.string(), output.string(), "--quiet"}, folder.path());
  std::thread feeder([&] {
    const int descriptor = openFifoOnceRead(fifo);
    writeAll(descriptor, bytes);
    close(descriptor);
  });
  ProgramRun run = program.wait();
  feeder.join();
  return run;
}

struct StreamCase
{
  Container container;
  long frames;
};

void PrintTo(const StreamCase& c, std::ostream* os)
{
  *os << c.container.name << ", " << c.frames << " frames";
}

class PipedInput : public testing::TestWithParam<StreamCase>
{
};

TEST_P(PipedInput, RendersWhatTheFileRenders)
{
  const StreamCase& c = GetParam();
  ScratchFolder folder;
  const std::filesystem::path input = folder / (std::string("in.") + c.container.name);
  if (c.frames == 0 && (c.container.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
    writeEmptyFlac(input, kRate, 2);
  else
    writeAudio(input, makeSines(kRate, 2, c.frames, c.container.format));

  const ProgramRun fromFile = renderThrough(Route::File, input, folder / "file.wav", folder);
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(fromFile.err, "");
  const AudioData expected = readAudio(folder / "file.wav");
  EXPECT_EQ(expected.frames(), c.frames);
  for (const auto& [route, name] : {std::pair{Route::Pipe, "pipe"}, std::pair{Route::Fifo, "fifo"}})
  {
    const std::filesystem::path output = folder / (std::string(name) + ".wav");
    const ProgramRun run = renderThrough(route, input, output, folder);
    ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
    EXPECT_EQ(run.err, "") << name;
    const AudioData rendered = readAudio(output);
    EXPECT_EQ(rendered.format, expected.format) << name;
    EXPECT_EQ(rendered.frames(), expected.frames()) << name;
    EXPECT_EQ(rendered.interleaved, expected.interleaved) << name;
  }
}

std::vector<StreamCase> streamCases()
{
  std::vector<StreamCase> cases;
  for (const Container& container : kContainers)
    for (const long frames : {0L, 1L, 3L * kRate})
      cases.push_back({container, frames});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Containers, PipedInput, testing::ValuesIn(streamCases()), [](const auto& info) {
  return std::string(info.param.container.name) + "_" + std::to_string(info.param.frames) + "_frames";
});

// TMPDIR for the program while a test runs.
class TemporaryFolderSetting
{
public:
  explicit TemporaryFolderSetting(const std::filesystem::path& folder)
  {
    if (const char* previous = std::getenv("TMPDIR"))
      mPrevious = previous;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolderSetting()
  {
    if (mPrevious)
      setenv("TMPDIR", mPrevious->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  TemporaryFolderSetting(const TemporaryFolderSetting&) = delete;
  TemporaryFolderSetting& operator=(const TemporaryFolderSetting&) = delete;

private:
  std::optional<std::string> mPrevious;
};

// The copy of a stream has no name from the start, so a stopped render leaves nothing behind.
TEST(PipedInputCopy, SignalDuringTheCopyEndsTheRenderAndLeavesNothing)
{
  for (const int signal : {SIGTERM, SIGINT})
  {
    ScratchFolder folder;
    ScratchFolder temporary;
    const TemporaryFolderSetting setting(temporary.path());
    writeAudio(folder / "in.wav", makeSines(kRate, 2, 10 * kRate, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const std::string bytes = readWhole(folder / "in.wav");
    int input = -1;
    StartedProgram program = startReadingAPipe({"render", "-", (folder / "out.wav").string()}, folder, input);
    // More than a pipe holds: the program has taken part of it when the write returns.
    writeAll(input, bytes.substr(0, bytes.size() / 2));
    EXPECT_TRUE(temporary.entries().empty());
    kill(program.pid(), signal);
    const ProgramRun run = program.wait();
    close(input);

    EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
    EXPECT_THAT(run.err, HasSubstr("interrupted"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
    EXPECT_TRUE(temporary.entries().empty());
  }
}

TEST(PipedInputCopy, AFolderThatTakesNoCopyIsRefusedBeforeTheRender)
{
  ScratchFolder folder;
  const TemporaryFolderSetting setting("/proc");
  writeAudio(folder / "in.wav", makeSines(kRate, 1, 100, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  int input = -1;
  StartedProgram program = startReadingAPipe({"render", "-", (folder / "out.wav").string()}, folder, input);
  writeAll(input, readWhole(folder / "in.wav"));
  close(input);
  const ProgramRun run = program.wait();
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, HasSubstr("cannot copy \"-\" aside: "));
  EXPECT_THAT(run.err, HasSubstr(" the temporary folder (TMPDIR) \"/proc\" "));
  EXPECT_FALSE(std::filesystem::exists(folder / "out.wav"));
}

} // namespace

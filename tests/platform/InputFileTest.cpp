#include "platform/iplug/InputFile.h"
#include "support/NamedCase.h"
#include "support/Pipes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

using iplug::InputFileError;
using iplug::InputSources;
using Cause = InputFileError::Cause;

constexpr std::size_t kBound = iplug::kMaxInputFileBytes;
const std::string kBinary("\x1b[31m\a\0\xff", 7);

// A folder, and a writer for the FIFO a case makes in it.
struct Files
{
  ~Files()
  {
    readOver = true;
    if (writer.joinable())
      writer.join();
  }

  std::filesystem::path sized(const std::string& name, std::size_t size) const
  {
    std::ofstream(folder / name);
    std::filesystem::resize_file(folder / name, size);
    return folder / name;
  }

  std::filesystem::path fifo() const
  {
    mkfifo((folder / "fifo").c_str(), 0600);
    return folder / "fifo";
  }

  // Opens the FIFO for writing only once the reader has opened it, then writes and closes.
  std::filesystem::path fedFifo(const std::string& bytes)
  {
    const std::filesystem::path path = fifo();
    writer = std::thread([this, path, bytes] {
      const int fd = kl::test::openFifoOnceRead(path, [this] { return !readOver; });
      if (fd < 0)
        return;
      kl::test::writeAll(fd, bytes);
      close(fd);
    });
    return path;
  }

  kl::test::ScratchFolder folder;
  // Set once the read has ended, so that a writer still waiting for the reader gives up.
  std::atomic<bool> readOver = false;
  std::thread writer;
};

// Stands for a file of kBound zero bytes in a case, made only when the case runs: gtest copies
// every case's parameter many times over as the test program starts.
constexpr const char* kBoundOfZeros = "(4 MB of zeros)";

std::string expectedBytes(const std::string& bytes)
{
  return bytes == kBoundOfZeros ? std::string(kBound, '\0') : bytes;
}

struct ReadCase : kl::test::NamedCase
{
  std::function<std::filesystem::path(Files&)> prepare;
  InputSources sources;
  std::optional<std::string> bytes; // what is read, or nothing when it fails
  Cause cause = Cause::Unreadable;
  const char* reason = "";
};

class ReadInputFile : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadInputFile, ReadsWholeOrSaysWhyNot)
{
  const ReadCase& c = GetParam();
  Files files;
  const std::filesystem::path path = c.prepare(files);
  try
  {
    const std::string bytes = iplug::ReadInputFile(path, c.sources);
    ASSERT_TRUE(c.bytes) << "read " << bytes.size() << " bytes";
    EXPECT_TRUE(bytes == expectedBytes(*c.bytes)) << "read " << bytes.size() << " bytes, not as written";
  }
  catch (const InputFileError& e)
  {
    ASSERT_FALSE(c.bytes) << e.what();
    EXPECT_EQ(e.GetCause(), c.cause);
    EXPECT_EQ(e.Reason(), c.reason);
    EXPECT_EQ(std::string(e.what()), "cannot read \"" + path.string() + "\": " + c.reason);
  }
}

const auto kAnyBytes = [](Files& f) {
  std::ofstream(f.folder / "binary", std::ios::binary) << kBinary;
  return f.folder / "binary";
};

INSTANTIATE_TEST_SUITE_P(
  Files, ReadInputFile,
  testing::Values(
    ReadCase{"AnyBytes", kAnyBytes, InputSources::RegularFiles, kBinary},
    ReadCase{"Empty", [](Files& f) { return f.sized("empty", 0); }, InputSources::RegularFiles, ""},
    ReadCase{"AtTheBound", [](Files& f) { return f.sized("bound", kBound); }, InputSources::RegularFiles, kBoundOfZeros},
    ReadCase{"PastTheBound", [](Files& f) { return f.sized("huge", 1'000'000'000); }, InputSources::AnyFile, std::nullopt,
             Cause::TooLarge, "it is larger than 4 MB"},
    ReadCase{"Missing", [](Files& f) { return f.folder / "missing"; }, InputSources::AnyFile, std::nullopt, Cause::Unreadable,
             "No such file or directory"},
    ReadCase{"Folder", [](Files& f) { return f.folder.path(); }, InputSources::AnyFile, std::nullopt, Cause::Unreadable,
             "it is a folder"},
    // Nobody writes into the FIFO: a read that waited would never end.
    ReadCase{"FifoWhereOnlyRegularFilesAreTaken", [](Files& f) { return f.fifo(); }, InputSources::RegularFiles, std::nullopt,
             Cause::Unreadable, "it is not a regular file"},
    ReadCase{"DeviceWhereOnlyRegularFilesAreTaken", [](Files&) { return std::filesystem::path("/dev/zero"); },
             InputSources::RegularFiles, std::nullopt, Cause::Unreadable, "it is not a regular file"},
    ReadCase{"EndlessStream", [](Files&) { return std::filesystem::path("/dev/zero"); }, InputSources::AnyFile, std::nullopt,
             Cause::TooLarge, "it is larger than 4 MB"},
    // The writer comes after the reader opened it: the read waits for it instead of taking the
    // FIFO for empty.
    ReadCase{"FifoFedLater", [](Files& f) { return f.fedFifo(kBinary); }, InputSources::AnyFile, kBinary},
    ReadCase{"FifoPastTheBound", [](Files& f) { return f.fedFifo(std::string(kBound + 1, 'x')); }, InputSources::AnyFile,
             std::nullopt, Cause::TooLarge, "it is larger than 4 MB"}),
  kl::test::caseName);

// A FIFO that nobody feeds holds the read until it is asked to stop.
TEST(ReadInputFileStop, EndsAReadThatWaits)
{
  kl::test::ScratchFolder folder;
  const std::filesystem::path path = folder / "fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  int asked = 0;
  try
  {
    iplug::ReadInputFile(path, InputSources::AnyFile, [&] { return ++asked > 2; });
    FAIL() << "read a FIFO that nobody feeds";
  }
  catch (const InputFileError& e)
  {
    EXPECT_EQ(e.GetCause(), Cause::Stopped);
  }
  EXPECT_EQ(asked, 3);
}

} // namespace

// Whatever can be refused is refused before any work: the command ends at once with status 2 and
// one line, and writes nothing. Each input here would take minutes to render, so a command that
// started the work before refusing does not end before the deadline.

#include "e2e/ConfinedProgram.h"
#include "e2e/StandIns.h"
#include "support/FolderSnapshot.h"
#include "support/NamedCase.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <optional>

namespace
{

using namespace kl::test;
using testing::HasSubstr;
using testing::StartsWith;

constexpr std::chrono::seconds kDeadline{60};
const std::string kLongName(256, 'n');
// What a message shows of the end of a path through it: the start of a long path is cut.
const std::string kLongNameEnd(60, 'n');
// The users an unprivileged run takes from root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

void put16(std::string& bytes, uint32_t value)
{
  for (int i = 0; i < 2; ++i)
    bytes.push_back(static_cast<char>(value >> (8 * i)));
}

void put32(std::string& bytes, uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<char>(value >> (8 * i)));
}

// Hours of 16-bit silence behind a WAV header that takes no room on disk: the file is sparse.
void writeLongWav(const std::filesystem::path& path, uint32_t rate, uint16_t channels)
{
  constexpr uint32_t kDataBytes = 0xFFF00000;
  std::string header = "RIFF";
  put32(header, 36 + kDataBytes);
  header += "WAVEfmt ";
  put32(header, 16);
  put16(header, 1);
  put16(header, channels);
  put32(header, rate);
  put32(header, rate * 2u * channels);
  put16(header, static_cast<uint16_t>(2 * channels));
  put16(header, 16);
  header += "data";
  put32(header, kDataBytes);
  std::ofstream(path, std::ios::binary) << header;
  std::filesystem::resize_file(path, header.size() + kDataBytes);
}

enum class Setting
{
  AsItIs,
  Unprivileged,           // as nobody where the test runs as root
  NoTemporaryFolder,      // TMPDIR names a folder that is not there
  SealedTemporaryFolder,  // unprivileged, TMPDIR a folder that takes no file from it
};

struct Refusal : NamedCase
{
  // OUT/ stands for the folder that holds the inputs and takes the outputs, NAME for a name of
  // 256 bytes (TAIL for the end of it that a message shows), LONG for six hours of stereo audio at
  // 48 kHz.
  std::vector<std::string> args;
  // From after "kestrolumenfold: ", with the same stand-ins.
  std::string reason;
  Setting setting = Setting::AsItIs;
  // A file of OUT/ that reaches standard input through a pipe.
  const char* piped = nullptr;
  // A file of OUT/ that holds old contents and may only be added to (FS_APPEND_FL), or, ending in
  // "/", a folder of OUT/ that may only be added to.
  const char* appendOnly = nullptr;
};

// A file that the system lets only grow, as a log is kept, or a folder that takes new names but
// gives none up, while the test runs. Only root may make one, on a file system that keeps the flag.
class AppendOnly
{
public:
  // A path that ends in "/" is a folder; a file holds the contents.
  AppendOnly(const std::filesystem::path& path, const std::string& contents)
    : mDescriptor(openMade(path))
  {
    const bool filled = !path.has_filename() ||
                        (mDescriptor >= 0 && write(mDescriptor, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size()));
    mAppendOnly = mDescriptor >= 0 && filled && setFlags(FS_APPEND_FL);
  }
  // So that the scratch folder can be removed.
  ~AppendOnly()
  {
    if (mAppendOnly)
      setFlags(0);
    if (mDescriptor >= 0)
      close(mDescriptor);
  }
  AppendOnly(const AppendOnly&) = delete;
  AppendOnly& operator=(const AppendOnly&) = delete;

  bool appendOnly() const { return mAppendOnly; }

private:
  static int openMade(const std::filesystem::path& path)
  {
    if (path.has_filename())
      return open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::filesystem::create_directory(path);
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }

  bool setFlags(int wanted) const
  {
    int flags = 0;
    if (ioctl(mDescriptor, FS_IOC_GETFLAGS, &flags) != 0)
      return false;
    flags = (flags & ~FS_APPEND_FL) | wanted;
    return ioctl(mDescriptor, FS_IOC_SETFLAGS, &flags) == 0;
  }

  int mDescriptor;
  bool mAppendOnly = false;
};

// A socket bound at the path, as a service leaves one behind: nothing can be written into it.
void bindSocket(const std::filesystem::path& path)
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
  const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bind(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  close(socketDescriptor);
}

class UpFront : public testing::TestWithParam<Refusal>
{
};

TEST_P(UpFront, RefusesAtOnceWritingNothing)
{
  const Refusal& refusal = GetParam();
  ScratchFolder folder;
  ScratchFolder capture;
  const std::filesystem::path out = folder / "out";
  std::filesystem::create_directory(out);
  // An unprivileged user reaches the inputs; the outputs' folder takes nothing from it.
  std::filesystem::permissions(folder.path(), std::filesystem::perms(0755));
  std::filesystem::permissions(out, std::filesystem::perms(0755));
  std::optional<AppendOnly> appendOnly;
  if (refusal.appendOnly)
  {
    appendOnly.emplace(out / refusal.appendOnly, "the old contents\n");
    if (!appendOnly->appendOnly())
      GTEST_SKIP() << "an append-only file or folder needs root and a file system that keeps the flag (ext4, XFS, Btrfs); run the suite "
                      "as root on one to cover it";
  }
  writeLongWav(out / "long.wav", 48000, 2);
  for (const uint32_t rate : {7999u, 384001u, 2147483647u})
    writeLongWav(out / ("rate-" + std::to_string(rate) + ".wav"), rate, 1);
  writeEmptyFlac(out / "empty.flac", 48000, 2);
  writeAudio(out / "short.wav", makeSines(8000, 1, 800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  writeAudio(out / "linked.wav", makeSines(8000, 1, 800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::filesystem::create_hard_link(out / "linked.wav", out / "linked-too.wav");
  mkfifo((out / "fifo").c_str(), 0644);
  // Its owner cannot search it either.
  std::filesystem::create_directory(out / "locked");
  std::filesystem::permissions(out / "locked", std::filesystem::perms(0600));
  // Every user may add to it.
  std::filesystem::create_directory(out / "open");
  std::filesystem::permissions(out / "open", std::filesystem::perms(0777));
  // Its owner cannot add to it; it holds a file that every user may write, with a second link.
  std::filesystem::create_directory(out / "sealed");
  writeAudio(out / "sealed" / "shared.wav", makeSines(8000, 1, 800, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::filesystem::create_hard_link(out / "sealed" / "shared.wav", out / "sealed" / "shared-too.wav");
  std::filesystem::permissions(out / "sealed" / "shared.wav", std::filesystem::perms(0666));
  std::filesystem::permissions(out / "sealed", std::filesystem::perms(0555));
  bindSocket(out / "sock");

  Confinement confinement;
  const bool unprivileged = refusal.setting == Setting::Unprivileged || refusal.setting == Setting::SealedTemporaryFolder;
  if (unprivileged && geteuid() == 0)
  {
    confinement.user = kNobody;
    confinement.group = kNoGroup;
  }
  if (refusal.setting == Setting::NoTemporaryFolder)
    confinement.environment.push_back("TMPDIR=" + (out / "missing").string());
  if (refusal.setting == Setting::SealedTemporaryFolder)
    confinement.environment.push_back("TMPDIR=" + (out / "sealed").string());
  int pipeEnds[2] = {-1, -1};
  if (refusal.piped)
  {
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string bytes = readWhole(out / refusal.piped);
    ASSERT_EQ(write(pipeEnds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(pipeEnds[1]);
    confinement.standardInput = pipeEnds[0];
  }
  const StandIns standIns = {
    {"OUT/", out.string() + "/"}, {"NAME", kLongName}, {"TAIL", kLongNameEnd}, {"LONG", (out / "long.wav").string()}};
  const std::vector<std::string> args = expanded(refusal.args, standIns);
  const auto before = snapshot(folder.path());

  const ProgramRun run = runConfined(args, capture.path(), confinement, kDeadline);
  if (pipeEnds[0] >= 0)
    close(pipeEnds[0]);
  // So that its owner can remove what it holds.
  std::filesystem::permissions(out / "sealed", std::filesystem::perms(0755));

  ASSERT_NE(run.exitCode, -1) << "still at work after " << kDeadline.count() << " s: " << run.err;
  EXPECT_EQ(run.exitCode, 2) << run.err;
  EXPECT_THAT(run.err, StartsWith("kestrolumenfold: "));
  EXPECT_THAT(run.err, HasSubstr(expanded(refusal.reason, standIns)));
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(snapshot(folder.path()), before);
}

const std::string kNoTemporaryFolder = "the temporary folder (TMPDIR) \"OUT/missing\" is not a folder";
const std::string kSealedTemporaryFolder = "Permission denied in the temporary folder (TMPDIR) \"OUT/sealed\"";
const std::string kRange = "only rates from 8000 to 384000 Hz can be played through the plug-in";
const std::string kAppendOnly = "it is append-only, so its contents cannot be replaced";
const std::string kAppendOnlyFolder = "its folder is append-only, so the files written beside it could not be removed";

INSTANTIATE_TEST_SUITE_P(
  Refusals, UpFront,
  testing::Values(
    Refusal{"AudioNameTooLong", {"render", "LONG", "OUT/NAME.wav"}, "TAIL.wav\": File name too long"},
    Refusal{"StateNameTooLong", {"render", "LONG", "OUT/o.wav", "--save-state", "OUT/NAME"}, "TAIL\": File name too long"},
    Refusal{"PresetNameTooLong", {"render", "LONG", "OUT/o.wav", "--save-preset", "OUT/NAME.fxp"},
            "TAIL.fxp\": File name too long"},
    Refusal{"PictureNameTooLong", {"editor", "--png", "OUT/NAME.png", "--input", "LONG", "--seconds", "3600"},
            "TAIL.png\": File name too long"},
    Refusal{"EditorStateNameTooLong", {"editor", "--png", "OUT/e.png", "--input", "LONG", "--seconds", "3600", "--save-state", "OUT/NAME"},
            "TAIL\": File name too long"},
    Refusal{"TestSignalNameTooLong", {"testsignal", "OUT/NAME.wav", "--seconds", "3600"}, "TAIL.wav\": File name too long"},
    Refusal{"FolderNameTooLong", {"render", "LONG", "OUT/NAME/o.wav"}, "TAIL/o.wav\": File name too long"},
    Refusal{"FolderNotSearchable", {"render", "LONG", "OUT/locked/in/o.wav"}, "cannot write \"OUT/locked/in/o.wav\": Permission denied",
            Setting::Unprivileged},
    Refusal{"TestSignalFolderNotSearchable", {"testsignal", "OUT/locked/in/t.wav", "--seconds", "3600"},
            "cannot write \"OUT/locked/in/t.wav\": Permission denied", Setting::Unprivileged},
    Refusal{"EmptyFlacIntoFlac", {"render", "OUT/empty.flac", "OUT/o.flac"}, "FLAC cannot hold audio without frames"},
    Refusal{"PipedEmptyFlacIntoFlac", {"render", "-", "OUT/o.flac"}, "FLAC cannot hold audio without frames", Setting::AsItIs,
            "empty.flac"},
    Refusal{"RateBelowTheRange", {"render", "OUT/rate-7999.wav", "OUT/o.wav"}, "\"OUT/rate-7999.wav\" is at 7999 Hz; " + kRange},
    Refusal{"RateAboveTheRange", {"render", "OUT/rate-384001.wav", "OUT/o.wav"}, "\"OUT/rate-384001.wav\" is at 384001 Hz; " + kRange},
    Refusal{"RateFarAboveTheRange", {"render", "OUT/rate-2147483647.wav", "OUT/o.wav"},
            "\"OUT/rate-2147483647.wav\" is at 2147483647 Hz; " + kRange},
    Refusal{"EditorInputWithinItsFirstFrame", {"editor", "--png", "OUT/e.png", "--input", "LONG", "--seconds", "0.000015"},
            "--seconds is shorter than one frame at 48000 Hz"},
    Refusal{"EditorInputRateFarAboveTheRange", {"editor", "--png", "OUT/e.png", "--input", "OUT/rate-2147483647.wav"},
            "\"OUT/rate-2147483647.wav\" is at 2147483647 Hz; " + kRange},
    Refusal{"StandardOutputWithoutTemporaryFolder", {"render", "LONG", "-"}, "cannot write \"-\": " + kNoTemporaryFolder,
            Setting::NoTemporaryFolder},
    Refusal{"FifoWithoutTemporaryFolder", {"render", "LONG", "OUT/fifo"}, "cannot write \"OUT/fifo\": " + kNoTemporaryFolder,
            Setting::NoTemporaryFolder},
    Refusal{"HardLinkedWithoutTemporaryFolder", {"render", "LONG", "OUT/linked.wav"}, "cannot write \"OUT/linked.wav\": " + kNoTemporaryFolder,
            Setting::NoTemporaryFolder},
    Refusal{"PresetWithoutTemporaryFolder", {"render", "LONG", "OUT/o.wav", "--save-preset", "OUT/p.fxp"},
            "cannot write \"OUT/p.fxp\": " + kNoTemporaryFolder, Setting::NoTemporaryFolder},
    Refusal{"PictureWithoutTemporaryFolder", {"editor", "--png", "OUT/e.png", "--input", "LONG", "--seconds", "3600"},
            "cannot write \"OUT/e.png\": " + kNoTemporaryFolder, Setting::NoTemporaryFolder},
    Refusal{"PresetWithSealedTemporaryFolder",
            {"render", "LONG", "OUT/open/o.wav", "--save-state", "OUT/open/s.json", "--save-preset", "OUT/open/p.fxp"},
            "cannot write \"OUT/open/p.fxp\": " + kSealedTemporaryFolder, Setting::SealedTemporaryFolder},
    Refusal{"PictureWithSealedTemporaryFolder", {"editor", "--png", "OUT/open/e.png", "--input", "LONG", "--seconds", "3600"},
            "cannot write \"OUT/open/e.png\": " + kSealedTemporaryFolder, Setting::SealedTemporaryFolder},
    Refusal{"TestSignalHardLinkedInASealedFolder", {"testsignal", "OUT/sealed/shared.wav", "--seconds", "3600"},
            "cannot write \"OUT/sealed/shared.wav\": cannot keep its old contents beside it while it is rewritten: Permission denied",
            Setting::Unprivileged},
    Refusal{"PipedInputWithoutTemporaryFolder", {"render", "-", "OUT/o.wav"}, "cannot copy \"-\" aside: " + kNoTemporaryFolder,
            Setting::NoTemporaryFolder, "short.wav"},
    Refusal{"Socket", {"render", "LONG", "OUT/sock"}, "cannot write \"OUT/sock\": it is a socket"},
    Refusal{"AppendOnlyAudio", {"render", "LONG", "OUT/append-only.wav"}, "cannot write \"OUT/append-only.wav\": " + kAppendOnly,
            Setting::AsItIs, nullptr, "append-only.wav"},
    Refusal{"AppendOnlyState", {"render", "LONG", "OUT/o.wav", "--save-state", "OUT/append-only.json"},
            "cannot write \"OUT/append-only.json\": " + kAppendOnly, Setting::AsItIs, nullptr, "append-only.json"},
    Refusal{"AppendOnlyFolder", {"render", "LONG", "OUT/apd/mix.wav", "--save-state", "OUT/apd/s.json"},
            "cannot write \"OUT/apd/mix.wav\": " + kAppendOnlyFolder, Setting::AsItIs, nullptr, "apd/"},
    Refusal{"StateInAnAppendOnlyFolder", {"render", "LONG", "OUT/o.wav", "--save-state", "OUT/apd/s.json"},
            "cannot write \"OUT/apd/s.json\": " + kAppendOnlyFolder, Setting::AsItIs, nullptr, "apd/"}),
  caseName);

// The ends of the range render, and the editor shows them.
TEST(RateRange, ItsEndsArePlayed)
{
  for (const int rate : {8000, 384000})
  {
    ScratchFolder folder;
    writeAudio(folder / "in.wav", makeSines(rate, 2, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
    const ProgramRun render = runKestrolumenfold({"render", (folder / "in.wav").string(), (folder / "out.wav").string(), "--json"}, folder.path());
    ASSERT_EQ(render.exitCode, 0) << rate << ": " << render.err;
    const nlohmann::json report = nlohmann::json::parse(render.out);
    for (const char* side : {"input", "output"})
    {
      EXPECT_TRUE(report[side]["truePeak"].is_number()) << rate << " " << side;
      EXPECT_TRUE(report[side]["integrated"].is_number()) << rate << " " << side;
    }
    EXPECT_EQ(readAudio(folder / "out.wav").frames(), rate);
    const ProgramRun editor = runKestrolumenfold(
      {"editor", "--png", (folder / "e.png").string(), "--input", (folder / "in.wav").string(), "--seconds", "1"}, folder.path());
    EXPECT_EQ(editor.exitCode, 0) << rate << ": " << editor.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "e.png")) << rate;
  }
}

} // namespace

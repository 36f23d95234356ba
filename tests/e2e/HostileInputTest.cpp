// The program under hostile input: outputs that are not plain files, damaged samples, damaged
// files, signals, and what an engineer expects of a command-line tool.

#include "e2e/RunProgram.h"
#include "e2e/TestMount.h"
#include "support/NamedCase.h"
#include "support/TestAudioFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace
{

using namespace kl::test;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// The fixture's input is a tenth of a second at 48 kHz (4800 frames); the three formats are
// libsndfile codes for 16-bit stereo WAV and for float and double WAV, which can hold values
// beyond full scale and non-finite ones.
constexpr int kRate = 48000;
constexpr long kFrames = 4800;
constexpr int kStereo16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kMonoFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int kMonoDouble = SF_FORMAT_WAV | SF_FORMAT_DOUBLE;

struct stat statusOf(const std::filesystem::path& path, bool followLinks = true)
{
  // Zeroed first, so a path that cannot be examined reads as all-zero fields; the call's own
  // result is not looked at.
  struct stat info{};
  (followLinks ? stat : lstat)(path.c_str(), &info);
  return info;
}

bool allFinite(const AudioData& audio)
{
  // True for empty audio as well, since no sample is there to fail.
  return std::all_of(audio.interleaved.begin(), audio.interleaved.end(), [](double x) { return std::isfinite(x); });
}

void expectWholeRender(const std::filesystem::path& path, long frames = kFrames)
{
  // Only length and rate are checked, not the samples; the default length is the fixture's input,
  // which a render keeps.
  const AudioData output = readAudio(path);
  EXPECT_EQ(output.frames(), frames) << path;
  EXPECT_EQ(output.sampleRate, kRate) << path;
}

// A file mounted on itself, as a container's bind mount leaves one.
class SelfMount : public BindMount
{
public:
  // The base class mounts first, so the inode is read from the file as it stands once mounted;
  // whether the mount took is checked later through mounted().
  explicit SelfMount(const std::filesystem::path& file)
    : BindMount(file, file)
    , mInode(statusOf(file).st_ino)
  {
  }

  // The file's, when it was mounted.
  ino_t inode() const { return mInode; }

private:
  // Kept so a check can tell that the program rewrote this same file instead of putting another in
  // its place.
  ino_t mInode;
};

// One case's folder, with the input every case starts from, and what a case keeps between its
// steps (a thread that reads a FIFO).
struct Fixture
{
  // The folder member is built before this body runs, so the input can be written into it; every
  // case starts from this stereo 16-bit file.
  Fixture() { writeAudio(input(), makeSines(kRate, 2, kFrames, kStereo16)); }
  ~Fixture()
  {
    // A thread still joinable when destroyed ends the process, and the reader holds a reference to
    // this fixture, so it is joined before any member goes.
    if (fifoReader.joinable())
      fifoReader.join();
  }

  // Paths inside the scratch folder; at() gives the string form used as a program argument.
  std::filesystem::path operator/(const std::string& name) const { return folder / name; }
  std::filesystem::path input() const { return folder / "in.wav"; }
  std::string in() const { return input().string(); }
  std::string at(const std::string& name) const { return (folder / name).string(); }
  bool noLeftovers() const
  {
    // A name containing ".partial-" counts as a temporary file the program left behind.
    const auto names = folder.entries();
    return std::none_of(names.begin(), names.end(), [](const std::string& n) { return n.find(".partial-") != std::string::npos; });
  }

  ScratchFolder folder;
  std::thread fifoReader;
  std::string fifoBytes;
  // Declared after the folder, so both mounts are destroyed before the folder is, as members go in
  // reverse order.
  std::optional<TmpfsMount> mount;
  std::optional<SelfMount> selfMount;
};

nlohmann::json jsonOf(const ProgramRun& run)
{
  // Throws if standard output is not JSON, which the test then reports as a failure.
  return nlohmann::json::parse(run.out);
}

struct HostileCase : NamedCase
{
  // Prepares the folder and returns the arguments.
  std::function<std::vector<std::string>(Fixture&)> prepare;
  // The expected exit code: 0 on success, 1 where writing fails while the command runs (a full
  // disk), 2 where arguments or inputs are refused before work starts.
  int exitCode;
  std::function<void(Fixture&, const ProgramRun&)> check;
  // Set for cases that make a device node or mount a file system.
  bool needsRoot = false;
};

class Hostile : public testing::TestWithParam<HostileCase>
{
};

TEST_P(Hostile, RendersAsTheUserMeant)
{
  const HostileCase& c = GetParam();
  // Checked before the fixture is built, so a skipped case writes nothing.
  if (c.needsRoot && geteuid() != 0)
    GTEST_SKIP() << "this case makes a device or mounts a file system, which needs root; run the suite as root to cover it";
  Fixture fixture;
  const std::vector<std::string> args = c.prepare(fixture);
  // A case asked for a self-mount but the system refused it; running anyway would test an ordinary
  // file.
  if (fixture.selfMount && !fixture.selfMount->mounted())
    GTEST_SKIP() << "the system would not mount a file on itself here (no CAP_SYS_ADMIN?), which this case needs";
  // Prepare has already run, so any FIFO reader thread is waiting before the program starts.
  const ProgramRun run = runKestrolumenfold(args, fixture.folder.path());
  // A FIFO's reader waits for a writer; one that never came is let go.
  if (fixture.fifoReader.joinable())
    if (const int unblock = open(fixture.at("pipe").c_str(), O_WRONLY | O_NONBLOCK); unblock >= 0)
      close(unblock);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  // Checked for every case, failing ones included: no outcome may leave a temporary file.
  EXPECT_TRUE(fixture.noLeftovers());
  c.check(fixture, run);
}

AudioData withDamagedSamples(bool damaged)
{
  // Puts NaN, +inf and -inf at samples 100, 1100 and 2100, or zeros there instead; the two files
  // differ only at those three points, so their renders can be compared.
  AudioData audio = makeSines(kRate, 1, kFrames, kMonoFloat);
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (std::size_t k = 0; k < std::size(bad); ++k)
    audio.interleaved[100 + 1000 * k] = damaged ? bad[k] : 0.0;
  return audio;
}

// Float noise with one sample far above full scale: the drift of an analog band follows it.
AudioData noiseWithSpike()
{
  // 19200 mono float samples with a fixed seed, so each run gets the same noise; sample 5000 at
  // 1e4 lies 80 dB above full scale (20·log10 1e4).
  AudioData audio{kRate, 1, kMonoFloat, std::vector<double>(kFrames * 4)};
  std::mt19937 generator(3);
  std::uniform_real_distribution<double> uniform(-0.5, 0.5);
  for (double& x : audio.interleaved)
    x = uniform(generator);
  audio.interleaved[5000] = 1e4;
  return audio;
}

// Band 0 on with a gain of 6 and its "Ana." switch on, and the three later stages bypassed, so the
// spike reaches that band without anything in front of it.
const std::vector<std::string> kAnalogBandAlone = {
  "--set", "Eq On/Off 0=on", "--set", "Eq Gain 0=6", "--set", "Eq Ana. On/Off0=on",
  "--set", "Comp. bypass=on", "--set", "Clip. bypass=on", "--set", "Limit. bypass=on"};

std::vector<std::string> renderTo(Fixture& f, const std::string& output, std::vector<std::string> options = {})
{
  // Options go after the input and output names.
  std::vector<std::string> args = {"render", f.in(), output};
  args.insert(args.end(), options.begin(), options.end());
  return args;
}

struct ContainerCase
{
  const char* extension;
  int container;
};

// "aif" and "aiff" both map to AIFF, and "OGG" in capitals must still be taken as Ogg, so
// extensions are matched without regard to case.
const ContainerCase kContainers[] = {
  {"wav", SF_FORMAT_WAV}, {"flac", SF_FORMAT_FLAC}, {"aiff", SF_FORMAT_AIFF}, {"aif", SF_FORMAT_AIFF},
  {"w64", SF_FORMAT_W64}, {"rf64", SF_FORMAT_RF64}, {"caf", SF_FORMAT_CAF},   {"OGG", SF_FORMAT_OGG},
};

std::vector<HostileCase> hostileCases()
{
  std::vector<HostileCase> cases = {
    {"FifoOutputIsWrittenIntoAndStaysAFifo",
     [](Fixture& f) {
       // Opening a FIFO for writing waits for a reader, so the reader thread starts here, before
       // the program is run.
       mkfifo(f.at("pipe").c_str(), 0644);
       f.fifoReader = std::thread([&f] {
         // Reads until the program closes its end; the check joins the thread before it looks at
         // these bytes.
         f.fifoBytes = readWhole(f / "pipe");
       });
       return renderTo(f, f.at("pipe"));
     },
     0,
     [](Fixture& f, const ProgramRun&) {
       // Joined first so the bytes are complete, then copied into a plain file to be read back as
       // audio.
       f.fifoReader.join();
       EXPECT_TRUE(S_ISFIFO(statusOf(f / "pipe").st_mode));
       std::ofstream(f / "received.wav", std::ios::binary) << f.fifoBytes;
       expectWholeRender(f / "received.wav");
     }},
    {"SymlinkIsFollowedAndKept",
     [](Fixture& f) {
       std::ofstream(f / "real.wav") << "old";
       // A relative link; the check wants it to still read "real.wav", so the program must write
       // through the link and not replace it with a file.
       std::filesystem::create_symlink("real.wav", f / "link.wav");
       return renderTo(f, f.at("link.wav"));
     },
     0,
     [](Fixture& f, const ProgramRun&) {
       ASSERT_TRUE(std::filesystem::is_symlink(f / "link.wav"));
       EXPECT_EQ(std::filesystem::read_symlink(f / "link.wav"), "real.wav");
       expectWholeRender(f / "real.wav");
     }},
    // A title for the terminal's window, a bell and a clear screen in both names: the report shows
    // them as messages do.
    {"ReportShowsNamesEscaped",
     [](Fixture& f) {
       // The same escapes go into both file names, so the report must escape the input and the
       // output alike.
       const std::string escapes = "\x1b]0;PWN\a\x1b[2J";
       std::filesystem::copy_file(f.input(), f / ("in" + escapes + ".wav"));
       return std::vector<std::string>{"render", f.at("in" + escapes + ".wav"), f.at("x" + escapes + ".wav")};
     },
     0,
     [](Fixture& f, const ProgramRun& run) {
       // The escaped form expected in stdout: each control byte written as a \x escape, then the
       // ".wav" and the closing quote.
       const std::string shown = "\\x1b]0;PWN\\x07\\x1b[2J.wav\"";
       EXPECT_THAT(run.out, StartsWith("rendered \"" + f.at("in") + shown + " -> \"" + f.at("x") + shown + ": "));
       // Besides the escaped names, no byte below 0x20 other than newline may reach stdout.
       EXPECT_EQ(std::count_if(run.out.begin(), run.out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; }), 0)
         << run.out;
     }},
    {"ExistingFileKeepsItsMode",
     [](Fixture& f) {
       std::ofstream(f / "out.wav") << "old";
       chmod(f.at("out.wav").c_str(), 0600);
       return renderTo(f, f.at("out.wav"));
     },
     0,
     [](Fixture& f, const ProgramRun&) {
       // The mask keeps only permission bits; 0600 shows the existing file kept its mode and did
       // not get a new file's default one.
       EXPECT_EQ(statusOf(f / "out.wav").st_mode & 07777, 0600u);
       expectWholeRender(f / "out.wav");
     }},
    {"HardLinksStayLinked",
     [](Fixture& f) {
       std::ofstream(f / "out.wav") << "old";
       std::filesystem::create_hard_link(f / "out.wav", f / "other.wav");
       return renderTo(f, f.at("out.wav"));
     },
     0,
     [](Fixture& f, const ProgramRun&) {
       // Two links to one inode show the program wrote into the existing file; a rename would have
       // left other.wav with the old bytes.
       EXPECT_EQ(statusOf(f / "out.wav").st_nlink, 2u);
       EXPECT_EQ(statusOf(f / "out.wav").st_ino, statusOf(f / "other.wav").st_ino);
       expectWholeRender(f / "other.wav");
     }},
    {"SelfMountedFileIsRewrittenInPlace",
     [](Fixture& f) {
       std::ofstream(f / "f.wav") << "old";
       f.selfMount.emplace(f / "f.wav");
       // A file that is a mount point cannot be replaced by rename, so the output has to be
       // rewritten where it stands.
       return renderTo(f, f.at("f.wav"));
     },
     0,
     [](Fixture& f, const ProgramRun&) {
       EXPECT_EQ(statusOf(f / "f.wav").st_ino, f.selfMount->inode());
       expectWholeRender(f / "f.wav");
       // Exactly these two names: no temporary file and no second copy are left next to the
       // output.
       EXPECT_EQ(f.folder.entries(), (std::vector<std::string>{"f.wav", "in.wav"}));
     },
     true},
    {"HardLinkKeepsItsOldBytesOnAFullDisk",
     [](Fixture& f) {
       // A 64k tmpfs; one second of stereo 16-bit audio is 48000 × 4 = 192000 bytes, far more than
       // fits, so the write runs out of space.
       f.mount.emplace(f / "small", 0, "size=64k");
       std::ofstream(f / "small" / "out.wav") << "the old take";
       std::filesystem::create_hard_link(f / "small" / "out.wav", f / "small" / "link.wav");
       writeAudio(f / "long.wav", makeSines(kRate, 2, kRate, kStereo16));
       return std::vector<std::string>{"render", f.at("long.wav"), f.at("small/out.wav")};
     },
     1,
     [](Fixture& f, const ProgramRun& run) {
       EXPECT_THAT(run.err, HasSubstr("No space left on device"));
       // The old bytes survive: the shared inode must not be truncated before the new audio is
       // known to fit.
       EXPECT_EQ(readWhole(f / "small" / "link.wav"), "the old take");
       EXPECT_EQ(std::filesystem::hard_link_count(f / "small" / "out.wav"), 2u);
     },
     true},
    {"CharacterDeviceStaysADevice",
     [](Fixture& f) {
       // The null device's numbers, made in the scratch folder: the system's own is never touched.
       mknod(f.at("null").c_str(), S_IFCHR | 0666, makedev(1, 3));
       // Output, state and preset all go to the same device node.
       return renderTo(f, f.at("null"), {"--save-state", f.at("null"), "--save-preset", f.at("null")});
     },
     0,
     [](Fixture& f, const ProgramRun&) {
       EXPECT_TRUE(S_ISCHR(statusOf(f / "null").st_mode));
       // Still a character device with the same numbers, so the program wrote into it rather than
       // replacing it with a file.
       EXPECT_EQ(statusOf(f / "null").st_rdev, makedev(1, 3));
     },
     true},
    {"StateAndPresetFollowLinksAndKeepModes",
     [](Fixture& f) {
       std::ofstream(f / "state-target.json") << "old";
       std::filesystem::create_symlink("state-target.json", f / "state.json");
       std::ofstream(f / "preset.fxp") << "old";
       chmod(f.at("preset.fxp").c_str(), 0600);
       return renderTo(f, f.at("out.wav"), {"--save-state", f.at("state.json"), "--save-preset", f.at("preset.fxp")});
     },
     0,
     [](Fixture& f, const ProgramRun&) {
       EXPECT_TRUE(std::filesystem::is_symlink(f / "state.json"));
       // The link's target holds the saved state, while the link itself stays a link.
       EXPECT_THAT(readWhole(f / "state-target.json"), HasSubstr("\"modulesOrder\""));
       EXPECT_EQ(statusOf(f / "preset.fxp").st_mode & 07777, 0600u);
       // The preset's first four bytes are compared with the expected header.
       EXPECT_EQ(readWhole(f / "preset.fxp").substr(0, 4), "CcnK");
       const auto names = f.folder.entries();
       // Five names means no extra file was created beside them.
       EXPECT_EQ(names.size(), 5u); // in.wav, out.wav, the link, its target, the preset
     }},
    {"TestSignalThroughASymlink",
     [](Fixture& f) {
       // The link dangles when made; testsignal must create its target through it.
       std::filesystem::create_symlink("signal.wav", f / "link.wav");
       return std::vector<std::string>{"testsignal", f.at("link.wav"), "--seconds", "0.1"};
     },
     0,
     [](Fixture& f, const ProgramRun&) {
       EXPECT_TRUE(std::filesystem::is_symlink(f / "link.wav"));
       // 0.1 s at 48 kHz is 4800 frames.
       expectWholeRender(f / "signal.wav", 4800);
     }},
    {"NonFiniteSamplesAreSilenceAndCounted",
     [](Fixture& f) {
       writeAudio(f / "damaged.wav", withDamagedSamples(true));
       writeAudio(f / "zeroed.wav", withDamagedSamples(false));
       return std::vector<std::string>{"render", f.at("damaged.wav"), f.at("out.wav"), "--json"};
     },
     0,
     [](Fixture& f, const ProgramRun& run) {
       const nlohmann::json report = jsonOf(run);
       // The three damaged samples are counted.
       EXPECT_EQ(report["nonFiniteInputSamples"], 3);
       const ProgramRun zeroed = runKestrolumenfold({"render", f.at("zeroed.wav"), f.at("zeroed-out.wav"), "--json"}, f.folder.path());
       const nlohmann::json reference = jsonOf(zeroed);
       // The report's input and output readings must match a render of the same file with zeros in
       // place of the three damaged samples.
       EXPECT_EQ(report["input"], reference["input"]);
       EXPECT_EQ(report["output"], reference["output"]);
       const AudioData output = readAudio(f / "out.wav");
       EXPECT_TRUE(allFinite(output));
       // The output samples are identical too, so the damaged samples were rendered as silence.
       EXPECT_EQ(output.interleaved, readAudio(f / "zeroed-out.wav").interleaved);
       // A third run without --json rewrites out.wav, to check the plain-text report names the
       // count as well.
       const ProgramRun text = runKestrolumenfold({"render", f.at("damaged.wav"), f.at("out.wav")}, f.folder.path());
       EXPECT_THAT(text.out, HasSubstr("input held 3 non-finite samples"));
     }},
    {"AnalogBandSurvivesASpike",
     [](Fixture& f) {
       writeAudio(f / "spike.wav", noiseWithSpike());
       std::vector<std::string> args = {"render", f.at("spike.wav"), f.at("out.wav")};
       args.insert(args.end(), kAnalogBandAlone.begin(), kAnalogBandAlone.end());
       return args;
     },
     0,
     [](Fixture& f, const ProgramRun&) {
       const AudioData output = readAudio(f / "out.wav");
       // 19200 frames out for 19200 in, all finite despite the spike.
       EXPECT_EQ(output.frames(), kFrames * 4);
       EXPECT_TRUE(allFinite(output));
     }},
    {"TruncatedInputIsWarnedAbout",
     [](Fixture& f) {
       writeAudio(f / "short.wav", makeSines(kRate, 1, 96000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
       // Taking the header as 44 bytes and a mono 16-bit frame as 2 bytes, this leaves exactly
       // 24989 whole frames of the 96000 promised.
       std::filesystem::resize_file(f / "short.wav", 44 + 24989 * 2);
       return std::vector<std::string>{"render", f.at("short.wav"), f.at("out.wav"), "--quiet"};
     },
     0,
     [](Fixture& f, const ProgramRun& run) {
       EXPECT_THAT(run.err, HasSubstr("premature end of file"));
       EXPECT_THAT(run.err, HasSubstr("96000 frames, 24989 are there"));
       EXPECT_EQ(readAudio(f / "out.wav").frames(), 24989);
     }},
    {"TruncatedAiffIsWarnedAbout",
     [](Fixture& f) {
       writeAudio(f / "short.aiff", makeSines(kRate, 1, 96000, SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
       // The AIFF header's length is not fixed here, so the check asks only for fewer than 25000
       // frames (50000 bytes / 2).
       std::filesystem::resize_file(f / "short.aiff", 50000);
       return std::vector<std::string>{"render", f.at("short.aiff"), f.at("out.aiff"), "--quiet"};
     },
     0,
     [](Fixture& f, const ProgramRun& run) {
       EXPECT_THAT(run.err, HasSubstr("premature end of file (the header promises 96000 frames"));
       EXPECT_LT(readAudio(f / "out.aiff").frames(), 25000);
     }},
    {"ClippingIsCountedAndWarnedAbout",
     [](Fixture& f) {
       // Full-scale noise in 16-bit stereo with a fixed seed; the limiter's gain of 24 then pushes
       // the output past what 16-bit samples can hold.
       AudioData loud{kRate, 2, kStereo16, std::vector<double>(kFrames * 2 * 4)};
       std::mt19937 generator(5);
       std::uniform_real_distribution<double> uniform(-1.0, 1.0);
       for (double& x : loud.interleaved)
         x = uniform(generator);
       writeAudio(f / "loud.wav", loud);
       return std::vector<std::string>{"render", f.at("loud.wav"), f.at("out.wav"), "--set", "Limit. Gain=24", "--json"};
     },
     0,
     [](Fixture&, const ProgramRun& run) {
       const nlohmann::json report = jsonOf(run);
       EXPECT_GT(report["output"]["clippedSamples"].get<long>(), 0);
       EXPECT_GT(report["output"]["samplePeak"].get<double>(), 0.0);
       // The warning gives the same count as the report and names the output file.
       EXPECT_THAT(run.err, HasSubstr("out.wav\": output clipped " + std::to_string(report["output"]["clippedSamples"].get<long>()) + " samples"));
     }},
    {"FloatOutputKeepsOverloadsAndCountsNoClips",
     [](Fixture& f) {
       writeAudio(f / "spike.wav", noiseWithSpike());
       return std::vector<std::string>{"render", f.at("spike.wav"), f.at("out.wav"), "--json"};
     },
     0,
     [](Fixture&, const ProgramRun& run) {
       const nlohmann::json report = jsonOf(run);
       // The float input keeps a float output, which stores overloads as they are, so the report
       // has no clip count at all and nothing warns of clipping.
       EXPECT_TRUE(report["output"]["clippedSamples"].is_null());
       EXPECT_THAT(run.err, Not(HasSubstr("clipped")));
     }},
    {"InputAtTheFloatsLimitReadsItsTruePeak",
     [](Fixture& f) {
       // A square wave at the float's largest magnitude: the points between its samples overflow a float.
       AudioData square{kRate, 1, kMonoFloat, std::vector<double>(kFrames)};
       for (std::size_t k = 0; k < square.interleaved.size(); ++k)
         square.interleaved[k] = (k / 50 % 2 ? -1.0 : 1.0) * std::numeric_limits<float>::max();
       writeAudio(f / "limit.wav", square);
       return std::vector<std::string>{"render", f.at("limit.wav"), f.at("out.wav"), "--json"};
     },
     0,
     [](Fixture&, const ProgramRun& run) {
       const nlohmann::json truePeak = jsonOf(run)["input"]["truePeak"];
       ASSERT_TRUE(truePeak.is_number()) << run.out;
       // At least 20·log10 of the float's largest value, about 770.6 dB, so the true peak must be
       // computed in wider arithmetic than float.
       EXPECT_GE(truePeak.get<double>(), 20.0 * std::log10(std::numeric_limits<float>::max()));
     }},
    {"FiniteInputBeyondTheFloatsRangeIsNeverSilent",
     [](Fixture& f) {
       // A double's sample whose square overflows, early enough in the sine for the momentary and
       // short-term windows to have left it behind at the end.
       AudioData spiked = makeSines(kRate, 1, 5 * kRate, kMonoDouble);
       writeAudio(f / "sine.wav", spiked);
       // Sample 4800, 0.1 s in; its square (1e600) overflows a double, and the 5 s file ends long
       // after the 0.4 s momentary and 3 s short-term windows have passed it.
       spiked.interleaved[kRate / 10] = 1e300;
       writeAudio(f / "spike.wav", spiked);
       return std::vector<std::string>{"render", f.at("spike.wav"), f.at("out.wav"), "--json"};
     },
     0,
     [](Fixture& f, const ProgramRun& run) {
       const nlohmann::json input = jsonOf(run)["input"];
       for (const char* reading : {"momentary", "shortTerm", "integrated", "truePeak"})
         ASSERT_TRUE(input[reading].is_number()) << reading << " in " << run.out;
       const ProgramRun sine = runKestrolumenfold({"render", f.at("sine.wav"), f.at("sine-out.wav"), "--json"}, f.folder.path());
       const nlohmann::json unspiked = jsonOf(sine)["input"];
       // Once the spike is out of their windows, momentary and short-term match the clean sine
       // within 0.01.
       EXPECT_NEAR(input["momentary"].get<double>(), unspiked["momentary"].get<double>(), 0.01);
       EXPECT_NEAR(input["shortTerm"].get<double>(), unspiked["shortTerm"].get<double>(), 0.01);
       // Integrated loudness covers the whole file, so the spike must raise it, here by more than
       // 100.
       EXPECT_GT(input["integrated"].get<double>(), unspiked["integrated"].get<double>() + 100.0);
       // 20·log10(1e300) = 6000.
       EXPECT_GE(input["truePeak"].get<double>(), 6000.0);
     }},
    {"HugeStateIsRefusedUnread",
     [](Fixture& f) {
       std::ofstream(f / "huge.json");
       // Sets the size without writing any data, so the file takes next to no space; only its size
       // is needed to be refused.
       std::filesystem::resize_file(f / "huge.json", 1'000'000'000);
       return renderTo(f, f.at("out.wav"), {"--state", f.at("huge.json")});
     },
     2,
     [](Fixture& f, const ProgramRun& run) {
       EXPECT_THAT(run.err, HasSubstr("is larger than 4 MB"));
       // Refused before any output file is made.
       EXPECT_FALSE(std::filesystem::exists(f / "out.wav"));
     }},
    {"HugePresetIsRefusedUnread",
     [](Fixture& f) {
       std::ofstream(f / "huge.fxp");
       std::filesystem::resize_file(f / "huge.fxp", 1'000'000'000);
       return renderTo(f, f.at("out.wav"), {"--preset", f.at("huge.fxp")});
     },
     2, [](Fixture&, const ProgramRun& run) { EXPECT_THAT(run.err, HasSubstr("is larger than 4 MB")); }},
    {"UnknownExtensionIsRefused", [](Fixture& f) { return renderTo(f, f.at("out.mp9")); }, 2,
     [](Fixture& f, const ProgramRun& run) {
       // The extension is quoted in the error, and no output with it is made.
       EXPECT_THAT(run.err, HasSubstr("unknown extension \".mp9\""));
       EXPECT_FALSE(std::filesystem::exists(f / "out.mp9"));
     }},
    {"NoExtensionKeepsTheInputsFormat", [](Fixture& f) { return renderTo(f, f.at("out")); }, 0,
     [](Fixture& f, const ProgramRun&) { EXPECT_EQ(readAudio(f / "out").format, kStereo16); }},
    {"DashWritesWavToStandardOutput", [](Fixture& f) { return std::vector<std::string>{"render", f.in(), "-", "--json"}; }, 0,
     [](Fixture& f, const ProgramRun& run) {
       // Stdout carries the audio itself, so it is saved into a file and read back.
       std::ofstream(f / "stdout.wav", std::ios::binary) << run.out;
       const AudioData output = readAudio(f / "stdout.wav");
       EXPECT_EQ(output.format, kStereo16);
       EXPECT_EQ(output.frames(), kFrames);
       // With stdout taken by the audio, the report is looked for on stderr.
       EXPECT_THAT(run.err, HasSubstr("\"integrated\"")); // the report moves to stderr
     }},
    {"LongOutputNameFits", [](Fixture& f) { return renderTo(f, f.at(std::string(251, 'n') + ".wav")); }, 0,
     [](Fixture& f, const ProgramRun&) { expectWholeRender(f / (std::string(251, 'n') + ".wav")); }},
    {"SettingsFileWithAByteOrderMark",
     [](Fixture& f) {
       // The byte order mark comes before the first setting; a reader that kept it would not
       // recognise the setting's name.
       std::ofstream(f / "settings.txt") << "\xEF\xBB\xBF" << "Comp. Ratio=8\n";
       return renderTo(f, f.at("out.wav"), {"--settings", f.at("settings.txt"), "--json"});
     },
     0, [](Fixture&, const ProgramRun& run) { EXPECT_EQ(jsonOf(run)["params"][0]["value"], 8.0); }},
    {"SteppedValueIsReportedAsApplied", [](Fixture& f) { return renderTo(f, f.at("out.wav"), {"--set", "Eq Freq 0=100.5"}); }, 0,
     [](Fixture&, const ProgramRun& run) { EXPECT_THAT(run.out, HasSubstr("\"Eq Freq 0\" = 101\n")); }},
    {"EmptySaveStateNameIsAnError", [](Fixture& f) { return renderTo(f, f.at("out.wav"), {"--save-state", ""}); }, 2,
     [](Fixture&, const ProgramRun& run) { EXPECT_THAT(run.err, HasSubstr("--save-state needs a file name")); }},
    {"TestSignalIntoAFolderIsAUsageError",
     [](Fixture& f) {
       // An existing folder given as the signal's file.
       std::filesystem::create_directory(f / "folder");
       return std::vector<std::string>{"testsignal", f.at("folder")};
     },
     2, [](Fixture&, const ProgramRun& run) { EXPECT_THAT(run.err, HasSubstr("it is a folder")); }},
  };
  for (const ContainerCase& container : kContainers)
    cases.push_back({std::string("Container_") + container.extension,
                     [container](Fixture& f) { return renderTo(f, f.at(std::string("out.") + container.extension)); }, 0,
                     [container](Fixture& f, const ProgramRun&) {
                       const AudioData output = readAudio(f / (std::string("out.") + container.extension));
                       // The type mask keeps the container bits and drops the sample encoding.
                       EXPECT_EQ(output.format & SF_FORMAT_TYPEMASK, container.container);
                       EXPECT_EQ(output.frames(), kFrames);
                     }});
  // Empty audio makes a file that reads back empty, or, where the container cannot hold it, is
  // refused before anything is written.
  for (const ContainerCase& container : kContainers)
  {
    // True for every container but FLAC, which the case expects to refuse audio with no frames.
    const bool holdsNothing = container.container != SF_FORMAT_FLAC;
    cases.push_back({std::string("EmptyContainer_") + container.extension,
                     [container](Fixture& f) {
                       // A WAV with no frames as the input.
                       writeAudio(f / "empty.wav", makeSines(kRate, 2, 0, kStereo16));
                       return std::vector<std::string>{"render", f.at("empty.wav"), f.at(std::string("out.") + container.extension)};
                     },
                     holdsNothing ? 0 : 2,
                     [container, holdsNothing](Fixture& f, const ProgramRun& run) {
                       const auto output = f / (std::string("out.") + container.extension);
                       if (!holdsNothing)
                       {
                         EXPECT_THAT(run.err, HasSubstr("FLAC cannot hold audio without frames"));
                         EXPECT_FALSE(std::filesystem::exists(output));
                         return;
                       }
                       const AudioData read = readAudio(output);
                       EXPECT_EQ(read.format & SF_FORMAT_TYPEMASK, container.container);
                       EXPECT_EQ(read.frames(), 0);
                     }});
  }
  return cases;
}

// caseName makes each case's name its own test's name.
INSTANTIATE_TEST_SUITE_P(Faults, Hostile, testing::ValuesIn(hostileCases()), caseName);

// SIGTERM while the render waits for more input: the temporary file goes, the old output stays.
// The input is a FIFO, so the render is known to be under way once its first part was taken.
TEST(Interrupted, SigtermMidRenderLeavesTheOutputAsItWas)
{
  // A program that ends early closes the FIFO; the write then fails instead of killing the test.
  std::signal(SIGPIPE, SIG_IGN);
  // Each signal gets a fresh fixture and a fresh FIFO.
  for (const int signal : {SIGTERM, SIGINT})
  {
    Fixture f;
    // 20 s of 16-bit stereo, 3.84 MB, far more than a FIFO holds at once.
    writeAudio(f / "long.wav", makeSines(kRate, 2, kRate * 20, kStereo16));
    const std::string whole = readWhole(f / "long.wav");
    std::ofstream(f / "out.wav") << "old";
    mkfifo(f.at("pipe").c_str(), 0644);

    StartedProgram program({"render", f.at("pipe"), f.at("out.wav")}, f.folder.path());
    // Waits until the program opens the FIFO for reading.
    const int input = open(f.at("pipe").c_str(), O_WRONLY);
    ASSERT_GE(input, 0);
    // A FIFO holds far less than this: the program has read most of it when the write returns.
    const std::size_t half = whole.size() / 2;
    // A blocking write returns only once all of the half is in; by then the program has read all
    // but what the pipe still buffers.
    ASSERT_EQ(write(input, whole.data(), half), static_cast<ssize_t>(half));
    kill(program.pid(), signal);
    // Closed after the signal so the program cannot see end of input first and finish normally.
    close(input);
    const ProgramRun run = program.wait();

    // The shell's convention: 143 for SIGTERM (15), 130 for SIGINT (2).
    EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
    EXPECT_THAT(run.err, HasSubstr("interrupted"));
    // The output file keeps its old contents.
    EXPECT_EQ(readWhole(f / "out.wav"), "old");
    EXPECT_TRUE(f.noLeftovers());
  }
}

// As `render in.wav - | head -c 10`: the reader leaves after a few bytes. The program, started
// with SIGPIPE as a shell leaves it, says so instead of dying of the signal.
TEST(AudioStream, ToAClosedStandardOutputFailsInOneLine)
{
  // The previous test set SIGPIPE to be ignored, and an ignored signal stays ignored in a started
  // program, so it is put back to its default here.
  std::signal(SIGPIPE, SIG_DFL);
  Fixture f;
  writeAudio(f / "long.wav", makeSines(kRate, 2, kRate * 5, kStereo16));
  mkfifo(f.at("pipe").c_str(), 0644);
  // Opened first without waiting, so that the program's own opening of it does not wait either.
  const int reader = open(f.at("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  StartedProgram program({"render", f.at("long.wav"), "-", "--quiet"}, f.folder.path(), f / "pipe");
  // Back to blocking, so the read waits for the first bytes.
  fcntl(reader, F_SETFL, 0);
  char head[10];
  EXPECT_EQ(read(reader, head, sizeof head), static_cast<ssize_t>(sizeof head));
  // With no reader left, the program's next write fails or raises SIGPIPE.
  close(reader);
  const ProgramRun run = program.wait();
  // Exit 1 means the program reported the closed stream itself instead of being ended by the
  // signal.
  EXPECT_EQ(run.exitCode, 1) << "ended by signal (-1) or otherwise: " << run.err;
  EXPECT_EQ(run.err, "kestrolumenfold: cannot write \"-\": standard output closed\n");
}

TEST(ReportStream, AFullDiskFailsTheCommand)
{
  Fixture f;
  // /dev/full as standard output makes every write fail, so the plain-text report cannot be
  // written and the command must fail even though the render itself succeeded.
  const ProgramRun run = StartedProgram({"render", f.in(), f.at("out.wav")}, f.folder.path(), "/dev/full").wait();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("cannot write the report"));
}

} // namespace

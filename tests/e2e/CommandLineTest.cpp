#include "e2e/RunProgram.h"
#include "e2e/StandIns.h"
#include "support/NamedCase.h"
#include "support/TestAudioFiles.h"
#include "vocabulary/PluginVersion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace
{

using namespace kl::test;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// One mistaken command line and a piece of the message it must print; the leading name of each
// case becomes the test's name through caseName.
struct BadInvocation : NamedCase
{
  std::vector<std::string> args; // "IN" and "OUT" stand for the prepared input and the output path
  // Matched as a substring, so a case pins only the part it cares about, such as the cut and
  // escaped form of a long value, and not the whole line.
  std::string messagePart;
};

class BadInvocations : public testing::TestWithParam<BadInvocation>
{
};

// Every mistake gets one line on stderr, exit status 2 and no output file, not even a partial one.
TEST_P(BadInvocations, ExitWithStatusTwoAndOneLineAndNoOutput)
{
  // Every case gets the same files, used or not: a stereo input, a 3-channel one the program
  // refuses, a text file posing as audio, two inputs at rates the encoders refuse, and two faulty
  // settings files.
  ScratchFolder folder;
  writeAudio(folder / "in.wav", makeSines(44100, 2, 2000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  writeAudio(folder / "three.wav", makeSines(44100, 3, 2000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::ofstream(folder / "noise.wav") << "this is not audio";
  // Rates that sf_format_check passes for encoders that refuse them at their first write.
  writeAudio(folder / "384k.wav", makeSines(384000, 2, 2000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  writeAudio(folder / "262144.wav", makeSines(262144, 1, 2000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  std::ofstream(folder / "unknown.txt") << "Comp. Ratio=4\nBogus Name=3\n";
  std::ofstream(folder / "range.txt") << "# ratio\n\nComp. Ratio=25\n";

  const std::vector<std::string> args = expanded(
    GetParam().args, {{"IN", (folder / "in.wav").string()}, {"OUT", (folder / "out.wav").string()}, {"FOLDER/", folder.pathOf("")}});

  const ProgramRun run = runKestrolumenfold(args, folder.path());
  EXPECT_EQ(run.exitCode, 2);
  // Asserted, so an empty stderr or a crash report stops the case before the line and byte checks
  // run; it also guarantees that err is not empty, which the end() - 1 below needs.
  ASSERT_THAT(run.err, StartsWith("kestrolumenfold: "));
  EXPECT_THAT(run.err, HasSubstr(GetParam().messagePart));
  // One newline means one line, provided the message ends with that newline.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // However long or strange the typed text or the file name, the line stays short and drives no
  // terminal.
  EXPECT_LT(run.err.size(), 400u) << run.err;
  // The last character is left out so the line's closing newline passes, while a tab or escape
  // copied unescaped from the user's text would fail.
  EXPECT_EQ(std::count_if(run.err.begin(), run.err.end() - 1, [](char c) { return static_cast<unsigned char>(c) < 0x20; }), 0) << run.err;
  EXPECT_EQ(run.out, "");
  const auto entries = folder.entries();
  // Any entry whose name contains "out" counts, which catches out-a.json, out.ogg, out.flac and
  // any leftover partial file; none of the prepared inputs has "out" in its name.
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& name) { return name.find("out") != std::string::npos; }), 0);
}

// Expected messages are written as the program escapes them: a tab as \t, an escape as \x1b, a
// bell as \x07, and a typed value over 80 bytes as its first 80 followed by "...". A long file
// name is cut in its middle instead, so its end "-end.wav" stays visible. The index range 0 to 90
// matches the 91 parameters that Params and Info expect.
INSTANTIATE_TEST_SUITE_P(
  Cases, BadInvocations,
  testing::Values(
    BadInvocation{"NoCommand", {}, "missing command"},
    BadInvocation{"UnknownCommand", {"play"}, "unknown command \"play\""},
    BadInvocation{"MissingInput", {"render", "FOLDER/absent.wav", "OUT"}, "cannot read"},
    BadInvocation{"UnreadableInput", {"render", "FOLDER/noise.wav", "OUT"}, "cannot read"},
    BadInvocation{"InputIsAFolder", {"render", "FOLDER/", "OUT"}, "it is a folder"},
    BadInvocation{"ThreeChannels", {"render", "FOLDER/three.wav", "OUT"}, "has 3 channels"},
    BadInvocation{"OneFileOnly", {"render", "IN"}, "needs an INPUT and an OUTPUT"},
    BadInvocation{"ExtraArgument", {"render", "IN", "OUT", "more"}, "unexpected argument \"more\""},
    BadInvocation{"UnknownOption", {"render", "IN", "OUT", "--gain", "3"}, "unknown option --gain"},
    BadInvocation{"UnknownShortOption", {"render", "IN", "OUT", "-q"}, "unknown option -q"},
    BadInvocation{"UnknownFormat", {"render", "IN", "OUT", "--format", "clap"}, "unknown format \"clap\""},
    BadInvocation{"InfoUnknownFormat", {"info", "--format=au"}, "unknown format \"au\""},
    BadInvocation{"BlockZero", {"render", "IN", "OUT", "--block", "0"}, "--block must be at least 1"},
    BadInvocation{"BlockNegative", {"render", "IN", "OUT", "--block=-5"}, "--block must be at least 1"},
    BadInvocation{"BlockNotANumber", {"render", "IN", "OUT", "--block", "big"}, "--block expects a whole number"},
    BadInvocation{"BlockHuge", {"render", "IN", "OUT", "--block", "99999999999999999999"}, "--block must be at most"},
    BadInvocation{"BlockMissingValue", {"render", "IN", "OUT", "--block"}, "--block needs a value"},
    BadInvocation{"TempoZero", {"render", "IN", "OUT", "--tempo", "0"}, "--tempo expects a positive number"},
    BadInvocation{"SwitchWithValue", {"render", "IN", "OUT", "--quiet=yes"}, "--quiet takes no value"},
    // An option that takes one value is refused when given twice, in either spelling.
    BadInvocation{"SaveStateTwice", {"render", "IN", "OUT", "--save-state", "FOLDER/out-a.json", "--save-state", "FOLDER/out-b.json"},
                  "--save-state is given twice: it takes one value"},
    BadInvocation{"BlockTwiceSpeltBothWays", {"render", "IN", "OUT", "--block", "4", "--block=8"}, "--block is given twice"},
    BadInvocation{"InfoFormatTwice", {"info", "--format=vst3", "--format", "vst3"}, "--format is given twice"},
    BadInvocation{"ParamsFormatTwice", {"params", "--format", "vst2", "--format=aax"}, "--format is given twice"},
    BadInvocation{"TestSignalRateTwice", {"testsignal", "OUT", "--rate", "8000", "--rate", "48000"}, "--rate is given twice"},
    BadInvocation{"EditorPngTwice", {"editor", "--png", "FOLDER/out-a.png", "--png=FOLDER/out-b.png"}, "--png is given twice"},
    BadInvocation{"SetWithoutValue", {"render", "IN", "OUT", "--set", "Comp. Ratio"}, "--set expects NAME_OR_INDEX=VALUE"},
    BadInvocation{"UnknownParameter", {"render", "IN", "OUT", "--set", "Comp Ratio=4"}, "did you mean \"Comp. Ratio\"?"},
    BadInvocation{"SharedName", {"render", "IN", "OUT", "--set", "Limit. Release=300"}, "shared by parameters 82 and 83; give the index"},
    BadInvocation{"IndexOutOfRange", {"render", "IN", "OUT", "--set", "91=1"}, "index 91 is out of range (0 to 90)"},
    BadInvocation{"ValueOutOfRange", {"render", "IN", "OUT", "--set", "Comp. Ratio=25"}, "value 25 is out of range"},
    BadInvocation{"UnknownDisplayText", {"render", "IN", "OUT", "--set", "Eq Shape 0=Bel"}, "is not a value of \"Eq Shape 0\""},
    BadInvocation{"SettingsUnknownParameter", {"render", "IN", "OUT", "--settings", "FOLDER/unknown.txt"},
                  "unknown.txt\", line 2: unknown parameter \"Bogus Name\""},
    BadInvocation{"SettingsValueOutOfRange", {"render", "IN", "OUT", "--settings", "FOLDER/range.txt"},
                  "range.txt\", line 3: value 25 is out of range"},
    // What the user typed is shown cut to 80 bytes and escaped.
    BadInvocation{"LongValueOutOfRange", {"render", "IN", "OUT", "--set", "Comp. Ratio=" + std::string(4998, '0') + "25"},
                  "value " + std::string(80, '0') + "... is out of range"},
    BadInvocation{"ValueWithATabOutOfRange", {"render", "IN", "OUT", "--set", "Eq Freq 0=30000\tHz"}, "value 30000\\tHz is out of range"},
    BadInvocation{"LongAssignmentWithoutValue", {"render", "IN", "OUT", "--set", std::string(5000, 'c')},
                  "--set expects NAME_OR_INDEX=VALUE, got \"" + std::string(80, 'c') + "...\""},
    BadInvocation{"OrderWithATab", {"render", "IN", "OUT", "--order", "eq,comp,\tclip,limit"}, "got \"eq,comp,\\tclip,limit\""},
    BadInvocation{"LongOrder", {"render", "IN", "OUT", "--order", std::string(5000, 'q')}, "got \"" + std::string(80, 'q') + "...\""},
    BadInvocation{"LongFormat", {"render", "IN", "OUT", "--format", std::string(5000, 'f')}, "format \"" + std::string(80, 'f') + "...\""},
    BadInvocation{"CommandWithATab", {"pl\tay"}, "unknown command \"pl\\tay\""},
    BadInvocation{"OutputInMissingFolder", {"render", "IN", "FOLDER/nowhere/out.wav"}, "cannot write"},
    // File names are shown as typed values are, a long one cut in its middle so its end is seen.
    BadInvocation{"LongFileName", {"render", "FOLDER/" + std::string(5000, 'l') + "-end.wav", "OUT"},
                  std::string(40, 'l') + "-end.wav\": File name too long"},
    BadInvocation{"FileNameWithEscapes", {"render", "FOLDER/no\x1b]0;owned\a\x1b[2J.wav", "OUT"},
                  "no\\x1b]0;owned\\x07\\x1b[2J.wav\": No such file or directory"},
    BadInvocation{"OutputBelowAFile", {"render", "IN", "FOLDER/in.wav/"}, "in.wav\" is not a folder"},
    BadInvocation{"VorbisAbove200kHz", {"render", "FOLDER/384k.wav", "FOLDER/out.ogg"}, "the .ogg format does not take 384000 Hz audio"},
    BadInvocation{"FlacAtARateItsFramesCannotName", {"render", "FOLDER/262144.wav", "FOLDER/out.flac"}, "does not take 262144 Hz"},
    BadInvocation{"TestSignalBelowOneFrame", {"testsignal", "OUT", "--seconds", "0.00001"}, "shorter than one frame"},
    BadInvocation{"TestSignalBelowOneFrameAtItsRate", {"testsignal", "OUT", "--rate", "8000", "--seconds", "0.00006"}, "shorter than one frame"},
    BadInvocation{"TestSignalWithinItsFirstFrame", {"testsignal", "OUT", "--rate", "8000", "--seconds", "0.0001"},
                  "--seconds is shorter than one frame at 8000 Hz"},
    BadInvocation{"FileNameWithAQuoteAndABackslash", {"render", "FOLDER/q\"x\\y.wav", "OUT"}, R"(q\"x\\y.wav": No such file)"},
    // A parameter with many display texts shows a few of them after the value the user typed.
    BadInvocation{"LongValueOfAParameterWithManyTexts", {"render", "IN", "OUT", "--set", "12=" + std::string(200, 'z')},
                  std::string(80, 'z') + "...\" is not a value of \"Eq Shape 1\" (parameter 12); give a number from 0 to 20 or one of \"LP Reso.\""},
    BadInvocation{"EscapedValueOfAParameterWithManyTexts", {"render", "IN", "OUT", "--set", "12=" + std::string(200, '\x1b')},
                  R"("\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b\x1b..." is not a value of)"}),
  caseName);

// The shortest length both commands take: one frame, given as the decimal it is at the rate.
TEST(SecondsOption, OneWholeFrameIsTaken)
{
  // At 8000 Hz one frame lasts 0.000125 s, so this is exactly one frame; 0.0001 s, which is 0.8 of
  // a frame, is refused in the BadInvocations cases.
  ScratchFolder folder;
  const ProgramRun signal =
    runKestrolumenfold({"testsignal", (folder / "t.wav").string(), "--rate", "8000", "--seconds", "0.000125"}, folder.path());
  ASSERT_EQ(signal.exitCode, 0) << signal.err;
  EXPECT_EQ(readAudio(folder / "t.wav").frames(), 1);
  // The one-frame file is also the editor's input, and the picture must still be written.
  const ProgramRun editor = runKestrolumenfold(
    {"editor", "--png", (folder / "e.png").string(), "--input", (folder / "t.wav").string(), "--seconds", "0.000125"}, folder.path());
  EXPECT_EQ(editor.exitCode, 0) << editor.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "e.png"));
}

// Channel count and libsndfile format code of the input, and options appended after the output
// path.
struct RenderCase : NamedCase
{
  int channels;
  int format;
  std::vector<std::string> options;
};

class Render : public testing::TestWithParam<RenderCase>
{
};

TEST_P(Render, KeepsLengthChannelsRateAndFormat)
{
  const RenderCase& c = GetParam();
  ScratchFolder folder;
  // 12345 frames is no multiple of the --block 100 used by MonoFlac24 (123 full blocks and 45
  // frames left), so the length check also covers a last, partial block.
  const AudioData input = makeSines(48000, c.channels, 12345, c.format);
  // Neither name has an extension that names a format, so the equal formats checked below show
  // that the output takes the input's format.
  writeAudio(folder / "in.audio", input);

  std::vector<std::string> args = {"render", (folder / "in.audio").string(), (folder / "out.audio").string()};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const ProgramRun run = runKestrolumenfold(args, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, ""); // no progress bar when stderr is not a terminal

  const AudioData output = readAudio(folder / "out.audio");
  EXPECT_EQ(output.frames(), input.frames());
  EXPECT_EQ(output.channels, input.channels);
  EXPECT_EQ(output.sampleRate, input.sampleRate);
  EXPECT_EQ(output.format, input.format);
  EXPECT_EQ(folder.entries(), std::vector<std::string>({"in.audio", "out.audio"})); // no temporary file left over
}

// The options cover both spellings, "--format vst2" and "--format=aax", and the smallest block, 1.
INSTANTIATE_TEST_SUITE_P(
  Files, Render,
  testing::Values(RenderCase{"StereoWav16", 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, {}},
                  RenderCase{"MonoFlac24", 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, {"--format", "vst2", "--block", "100"}},
                  RenderCase{"StereoFloatAiff", 2, SF_FORMAT_AIFF | SF_FORMAT_FLOAT, {"--format=aax", "--block=1", "--tempo", "87.5"}}),
  caseName);

TEST(RenderSet, ByNameIndexAndDisplayTextAreAppliedInOrder)
{
  ScratchFolder folder;
  writeAudio(folder / "in.wav", makeSines(44100, 2, 4000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  // The assignments use a name, an index, a lowercase name ("eq shape 3") and display texts ("High
  // Shelf", "off", "1/16"). Index 83 has to be given because its name "Limit. Release" is shared
  // with parameter 82.
  const ProgramRun run = runKestrolumenfold({"render", (folder / "in.wav").string(), (folder / "out.wav").string(), "--json",
                                             "--set", "Comp. Ratio=8", "--set=83=120", "--set", "eq shape 3=High Shelf",
                                             "--set", "Soft clip=off", "--set", "Comp. Release=1/16"},
                                            folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["frames"], 4000);
  EXPECT_EQ(report["channels"], 2);
  EXPECT_EQ(report["sampleRate"], 44100);
  // The report lists the parameters in the order they were set, not by index. A display text is
  // stored as its number, so "High Shelf" becomes 14 and "1/16" becomes 4, the position "1/16"
  // also has among parameter 82's display texts in the Params test.
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"index": 69, "name": "Comp. Ratio", "value": 8.0},
    {"index": 83, "name": "Limit. Release", "value": 120.0},
    {"index": 34, "name": "Eq Shape 3", "value": 14.0},
    {"index": 80, "name": "Soft clip", "value": 0.0},
    {"index": 73, "name": "Comp. Release", "value": 4.0}])");
  EXPECT_EQ(report["params"], expected);
}

// A byte that is not UTF-8 shows as U+FFFD, and the text is ASCII, so that no character of a name
// (a right-to-left override, an escape) reaches the terminal as itself.
TEST(RenderOutput, AFileNameShowsEscapedInTheJsonReport)
{
  ScratchFolder folder;
  writeAudio(folder / "in.wav", makeSines(44100, 1, 1000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const std::string rightToLeftOverride = "\xe2\x80\xae";
  // Byte 0xFF is not UTF-8, and the right-to-left override and the escape are characters a
  // terminal would act on.
  const ProgramRun run = runKestrolumenfold(
    {"render", (folder / "in.wav").string(), (folder / ("out\xff" + rightToLeftOverride + "\x1b.wav")).string(), "--json"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The parsed name has 0xFF replaced by EF BF BD, the UTF-8 form of U+FFFD, while the override
  // and the escape are kept as they are.
  EXPECT_EQ(nlohmann::json::parse(run.out)["outputFile"], (folder / ("out\xef\xbf\xbd" + rightToLeftOverride + "\x1b.wav")).string());
  EXPECT_TRUE(std::all_of(run.out.begin(), run.out.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); })) << run.out;
}

TEST(RenderOutput, QuietPrintsNothingAndTextSummaryOtherwise)
{
  ScratchFolder folder;
  writeAudio(folder / "in.wav", makeSines(44100, 1, 1000, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  const auto in = (folder / "in.wav").string();
  const auto out = (folder / "out.wav").string();

  const ProgramRun quiet = runKestrolumenfold({"render", in, out, "--quiet"}, folder.path());
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, "");

  // This run writes over the out.wav of the quiet run; its summary counts the 1000 frames of the
  // input.
  const ProgramRun talkative = runKestrolumenfold({"render", in, out}, folder.path());
  EXPECT_EQ(talkative.exitCode, 0);
  EXPECT_THAT(talkative.out, HasSubstr("1000 frames"));
}

TEST(Info, JsonShowsEveryFormatsIdentity)
{
  ScratchFolder folder;
  const ProgramRun run = runKestrolumenfold({"info", "--json"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto identities = nlohmann::json::parse(run.out);
  // One identity for each of the three formats the --format option takes; the first holds the vst3
  // classes that TextForOneFormat also prints.
  ASSERT_EQ(identities.size(), 3u);
  EXPECT_EQ(identities[0]["classes"][0]["cid"], "F2AEE70D00DE4F4E4B73547279573871");
  EXPECT_EQ(identities[1]["uniqueId"], "yW8q");
  EXPECT_EQ(identities[2]["effects"][0]["algorithms"][1]["plugInTypeId"], "IEF2");
  for (const auto& identity : identities)
  {
    // Every format reports the same channel layouts and the same 91 parameters.
    EXPECT_EQ(identity["instance"]["channelIO"], "1-1 2-2");
    EXPECT_EQ(identity["instance"]["numParams"], 91);
  }
}

TEST(Info, TextForOneFormat)
{
  ScratchFolder folder;
  const ProgramRun run = runKestrolumenfold({"info", "--format", "vst3"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, StartsWith("[vst3]\n"));
  EXPECT_THAT(run.out, HasSubstr("classes[0].sdkVersion: VST 3.6.13\n"));
  EXPECT_THAT(run.out, Not(HasSubstr("[vst2]")));
}

TEST(Params, JsonListsAllNinetyOneParameters)
{
  ScratchFolder folder;
  const ProgramRun run = runKestrolumenfold({"params", "--json"}, folder.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto params = nlohmann::json::parse(run.out);
  ASSERT_EQ(params.size(), 91u);
  EXPECT_EQ(params[29]["name"], "Eq Sat. On/Off2");
  EXPECT_EQ(params[82]["name"], "Limit. Release");
  EXPECT_EQ(params[82]["displayTexts"][4]["text"], "1/16");
  // Parameter 83 shares its name with 82 but counts in ms, which is why --set=83=120 reads back as
  // 120.0 in RenderSet.
  EXPECT_EQ(params[83]["unit"], "ms");
  EXPECT_EQ(params[66]["min"], -30.0);
}

// A command line and the substrings its stdout must contain.
struct SelfDescription
{
  std::vector<std::string> args;
  std::vector<std::string> mentions;
};

// --help describes every option with its unit and an example; params explains its unnamed entry.
TEST(Help, TheProgramDescribesItself)
{
  // testsignal takes the short -h, and a plain params listing, with no --help, must still explain
  // parameter 90.
  const SelfDescription cases[] = {
    {{"--help"}, {"kestrolumenfold render INPUT OUTPUT", "testsignal", "--version", "example:"}},
    {{"render", "--help"},
     {"--format", "--block N", "frames", "--tempo BPM", "beats per minute", "--set", "--settings", "--order", "--state",
      "--preset", "--save-state", "--save-preset", "--json", "--quiet", "LUFS", "dBTP", "dBFS", ".flac", "example:"}},
    {{"testsignal", "-h"}, {"--rate HZ", "hertz", "--seconds S", "example:"}},
    {{"params", "--help"}, {"--format", "--json", "example:"}},
    {{"info", "--help"}, {"--format", "--json", "example:"}},
    {{"--version"}, {"kestrolumenfold " + std::string(kPluginVersion)}},
    {{"params"}, {"parameter 90 has no name: any change of its value resets"}},
  };
  ScratchFolder folder;
  for (const SelfDescription& c : cases)
  {
    // Help and version texts must end with status 0, and only stdout is searched for the mentions.
    const ProgramRun run = runKestrolumenfold(c.args, folder.path());
    EXPECT_EQ(run.exitCode, 0) << c.args[0];
    for (const std::string& mention : c.mentions)
      EXPECT_THAT(run.out, HasSubstr(mention)) << c.args[0];
  }
}

} // namespace

/*
 * Holds the fixed help texts of the program and of its five commands, and builds the version line.
 * helpText picks a text by the command's exact name and falls back to the whole-program text after
 * the usage line. versionText asks the two audio libraries for their versions at run time, on each
 * call, and adds them to the plug-in's identity constants.
 */
#include "host/cli/HelpText.h"

#include "host/cli/CommandLine.h"
#include "plugin/Identity.h"

#include <ebur128.h>
#include <sndfile.h>

namespace kl::host
{

namespace
{

// The whole-program text, printed after kUsage. Its exit statuses mirror runProgram: 2 for a
// UsageError, 1 for any other exception, and 128 plus the signal number when a signal was
// received. So Ctrl-C (SIGINT, 2) gives 130, SIGTERM (15) gives 143 and SIGHUP (1) gives 129; a
// change to either side needs the other.
constexpr const char* kProgramHelp =
  "\n"
  "Renders audio files through the KestroLumenfold plug-in the way a DAW does, and reports the\n"
  "loudness (EBU R128) of what goes in and what comes out.\n"
  "\n"
  "commands:\n"
  "  info         what each format entry (vst3, vst2, aax) declares: names, ids, version, channels\n"
  "  params       the automatable parameters: index, name, range, default, step, unit, texts\n"
  "  render       plays INPUT through the plug-in into OUTPUT and prints the loudness report\n"
  "  testsignal   writes a built-in music-like excerpt to try the plug-in on\n"
  "  editor       the plug-in's editor while audio plays: as a PNG (scripted clicks) or in a window\n"
  "\n"
  "  --help, -h   this text; \"kestrolumenfold COMMAND --help\" describes a command's options\n"
  "  --version    the program's and the plug-in's version\n"
  "\n"
  "exit status: 0 done, 1 the host or the plug-in failed, 2 bad usage or unreadable input,\n"
  "128 + N stopped by signal N (130 Ctrl-C, 143 SIGTERM, 129 SIGHUP: a closed terminal)\n"
  "\n"
  "example:\n"
  "  kestrolumenfold testsignal demo.wav\n"
  "  kestrolumenfold render demo.wav demo-out.flac --set \"Eq On/Off 0=on\" --set \"Eq Gain 0=3\" --order eq,comp,clip,limit\n";

// Describes the render command's behaviour in detail, so the text must follow that code. This
// covers its limits (block 1 to 65536, tempo above 0, state and preset files at most 4 MB, as
// readInputFile enforces) and the order in which state, preset, --set, --settings and --order
// reach the plug-in. The last example line ends in an escaped backslash, which prints a shell line
// continuation.
constexpr const char* kRenderHelp =
  "usage: kestrolumenfold render INPUT OUTPUT [options]\n"
  "\n"
  "Plays INPUT through the plug-in into OUTPUT, compensated for the plug-in's latency, and prints\n"
  "the report: momentary, short-term and integrated loudness (LUFS) and true peak (dBTP) of input\n"
  "and output, the output's sample peak (dBFS) and, for integer encodings, its clipped samples.\n"
  "Samples that are not numbers (NaN, infinity) are played and measured as silence and counted.\n"
  "\n"
  "  INPUT                    a mono or stereo audio file (WAV, FLAC, AIFF, W64, CAF, Ogg, ...);\n"
  "                           - reads standard input. A pipe, a FIFO or a terminal is first\n"
  "                           copied into a nameless temporary file in TMPDIR.\n"
  "  OUTPUT                   the file to write. Its extension chooses the container: .wav .flac\n"
  "                           .aiff .aif .w64 .rf64 .caf .ogg; no extension, or the input's own,\n"
  "                           keeps the input's format. The input's sample encoding is kept where\n"
  "                           the container takes it (else 24 bits; Vorbis for .ogg). A rate\n"
  "                           the encoder refuses (Vorbis above 200000 Hz) is refused at once.\n"
  "                           - writes WAV to standard output.\n"
  "                           A link is followed; a device or a FIFO is written into; a file is\n"
  "                           replaced only when the render succeeds, keeping its permissions.\n"
  "  --format vst3|vst2|aax   the format entry that loads the plug-in (default vst3)\n"
  "  --block N                frames per processing block, 1 to 65536 (default 512)\n"
  "  --tempo BPM              host tempo in beats per minute, above 0 (default 120)\n"
  "  --set NAME_OR_INDEX=VALUE\n"
  "                           sets a parameter before processing, in its own unit (dB, Hz, ms,\n"
  "                           ratio) or by its display text (\"Eq Shape 0=Bell\", \"Soft clip=off\");\n"
  "                           names ignore case; repeatable, applied in order; stepped parameters\n"
  "                           round the value, and the report shows what was applied.\n"
  "                           \"kestrolumenfold params\" lists the parameters.\n"
  "  --settings FILE          one NAME_OR_INDEX=VALUE a line, as --set; # starts a comment line;\n"
  "                           - reads standard input\n"
  "  --order LIST             the chain's module order: eq, comp, clip and limit, each once,\n"
  "                           separated by commas (default eq,comp,clip,limit)\n"
  "  --state FILE             restores a JSON state document, as --save-state writes it (at most\n"
  "                           4 MB); - reads standard input\n"
  "  --preset FILE.fxp        loads an FXP preset as the editor's LOAD does (at most 4 MB)\n"
  "  --save-state FILE        after processing, writes the plug-in's JSON state document; -\n"
  "                           writes it to standard output\n"
  "  --save-preset FILE.fxp   after processing, saves an FXP preset as the editor's SAVE does; -\n"
  "                           writes it to standard output\n"
  "  --json                   the report as JSON on standard output\n"
  "  --quiet                  no report and no progress bar\n"
  "\n"
  "Before the first block the plug-in gets the state, then the preset, then --set and --settings\n"
  "in order, then --order. On a terminal, standard error shows a progress bar with the time spent,\n"
  "the speed (x real time) and the time left. Ctrl-C, SIGTERM or SIGHUP stops the render and leaves\n"
  "OUTPUT as it was (exit status 130, 143 or 129). Warnings (a truncated input, a clipped output)\n"
  "go to stderr, and so does the report when an output goes to standard output. An output that\n"
  "names an open descriptor (/dev/stderr, /dev/fd/3) is written through it, never replaced; the\n"
  "report needs --quiet when outputs take both standard output and standard error. The report\n"
  "comes before the outputs are put in place: all of them together, or, on any failure, none. Two\n"
  "outputs that are one file, or an output over an input of another kind, are refused at once.\n"
  "\n"
  "example:\n"
  "  kestrolumenfold render mix.wav master.flac --set \"Input Gain=-3\" --set \"Limit. Gain=6\" \\\n"
  "      --set \"Eq On/Off 0=on\" --set \"Eq Freq 0=80\" --set \"Eq Gain 0=2.5\" --json\n";

// The ranges must agree with what the command line accepts. "At least one frame" makes the
// shortest length depend on the rate: at 8000 Hz one frame lasts 1/8000 s, or 0.000125 s. The text
// promises that equal options give equal samples, so the generator has to keep that.
constexpr const char* kTestSignalHelp =
  "usage: kestrolumenfold testsignal OUTPUT [--rate HZ] [--seconds S]\n"
  "\n"
  "Writes a built-in stereo excerpt (kick, bass, chords, hats and a lead at 120 beats per minute,\n"
  "peaking at -6 dBFS) as a 24-bit WAV file. The same options always give the same samples.\n"
  "\n"
  "  OUTPUT        the file to write (WAV whatever its name); - writes to standard output\n"
  "  --rate HZ     sample rate in hertz, 8000 to 384000 (default 48000)\n"
  "  --seconds S   length in seconds, at least one frame and at most 3600 (default 8)\n"
  "\n"
  "example:\n"
  "  kestrolumenfold testsignal excerpt.wav --rate 44100 --seconds 30\n";

// Without --format, runProgram loads every entry in kAllFormats in turn and prints one bracketed
// block per format. With --json it prints an array, but with a named format it prints only that
// one object.
constexpr const char* kInfoHelp =
  "usage: kestrolumenfold info [--format vst3|vst2|aax] [--json]\n"
  "\n"
  "Loads each format entry (or the one named) and prints what it declares (names, ids, version)\n"
  "and what an instance of the plug-in made through it reports.\n"
  "\n"
  "example:\n"
  "  kestrolumenfold info --format vst3\n";

// The names and indices listed here are the ones render's --set and --settings match against, so
// the listing and any settings file refer to the same parameters.
constexpr const char* kParamsHelp =
  "usage: kestrolumenfold params [--format vst3|vst2|aax] [--json]\n"
  "\n"
  "Lists the automatable parameters: index, name, range, default, step, unit and display texts,\n"
  "as render's --set takes them.\n"
  "\n"
  "example:\n"
  "  kestrolumenfold params --json\n";

// The usage spans two lines, the second indented to line up under the first option. In --png mode
// the run is timed in audio time, so the picture repeats. Window mode loops in real time and ends
// with status 0 on Ctrl-C or SIGTERM, unlike render's 128 plus the signal.
constexpr const char* kEditorHelp =
  "usage: kestrolumenfold editor [--png FILE] [--input WAV] [--seconds S] [--state FILE] [--preset FILE.fxp]\n"
  "                              [--set NAME_OR_INDEX=VALUE]... [--events FILE] [--save-state FILE]\n"
  "\n"
  "Opens the plug-in's editor while audio plays through the plug-in (48 kHz built-in excerpt, or\n"
  "--input), 512-frame blocks at 120 beats per minute.\n"
  "\n"
  "  --png FILE          no window: plays the audio once (20 ms timer and 60 frames a second in\n"
  "                      audio time), applies --events, draws and writes the 1080 x 600 picture;\n"
  "                      the same options always draw the same picture\n"
  "                      without it: an X11 window on $DISPLAY while the audio loops in real time,\n"
  "                      until its close button, Ctrl-C or SIGTERM (exit status 0)\n"
  "  --input WAV         the audio to play (mono or stereo)\n"
  "  --seconds S         how much of it is played, at least one frame and at most 3600 (default 8)\n"
  "  --state, --preset, --set   as for render, before the editor opens\n"
  "  --events FILE       with --png: one action a line, in window pixels: click X Y, dblclick X Y,\n"
  "                      rightclick X Y, drag X1 Y1 X2 Y2, wheel X Y D, key TEXT (or Return,\n"
  "                      Escape, BackSpace, Delete, Left, Right, Home, End, Ctrl+A), idle MS,\n"
  "                      menu N (from 0), prompt [TEXT] (no text cancels); - reads standard\n"
  "                      input\n"
  "  --save-state FILE   after the editor has closed, writes the plug-in's JSON state document\n"
  "\n"
  "example:\n"
  "  kestrolumenfold editor --png editor.png --events clicks.txt --save-state after.json\n";

} // namespace

// Only exact, case-sensitive names match. "Render", an unknown name and the empty command of plain
// --help all fall through to the whole-program text. A new command needs its own branch here, or
// its --help prints the program text.
std::string helpText(const std::string& command)
{
  if (command == "editor")
    return kEditorHelp;
  if (command == "render")
    return kRenderHelp;
  if (command == "testsignal")
    return kTestSignalHelp;
  if (command == "info")
    return kInfoHelp;
  if (command == "params")
    return kParamsHelp;
  // kUsage comes first, so the program text opens with the usage line. The std::string is needed
  // because two character pointers cannot be added.
  return std::string(kUsage) + kProgramHelp;
}

std::string versionText()
{
  int major = 0;
  int minor = 0;
  int patch = 0;
  // Reports the version of the libebur128 actually linked, not the one the program was built
  // against.
  ebur128_get_version(&major, &minor, &patch);
  // The program and the plug-in both print identity::kVersionString, so the two numbers shown
  // always match. sf_version_string() already carries libsndfile's name, so it gets no prefix,
  // unlike libebur128. The result reads: kestrolumenfold V (plug-in NAME V; LIBSNDFILE, libebur128
  // A.B.C).
  return std::string("kestrolumenfold ") + identity::kVersionString + " (plug-in " + identity::kPluginName + " " +
         identity::kVersionString + "; " + sf_version_string() + ", libebur128 " + std::to_string(major) + "." +
         std::to_string(minor) + "." + std::to_string(patch) + ")\n";
}

} // namespace kl::host

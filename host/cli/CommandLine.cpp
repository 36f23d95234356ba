/*
 * Turns the arguments after the program name into one Command alternative. The first argument
 * picks the sub-command, and help and version requests are recognised before anything else is
 * parsed. Each sub-command parser splits its arguments against an OptionSpec, checks the number of
 * positional arguments, then converts option values in the order given; every converter throws
 * UsageError with the offending text. render and editor also pass their file options to
 * requireOneRoleEach. render reads its settings files only after that check and merges their
 * assignments with --set in command-line order.
 */
#include "host/cli/CommandLine.h"

#include "host/audio/SampleRateRange.h"
#include "host/cli/SettingsFile.h"
#include "host/common/FileRoles.h"
#include "host/common/HostError.h"
#include "platform/iplug/MessageText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <variant>
#include <vector>

namespace kl::host
{

const char* const kUsage =
  "usage: kestrolumenfold info [--format vst3|vst2|aax] [--json]\n"
  "       kestrolumenfold params [--format vst3|vst2|aax] [--json]\n"
  "       kestrolumenfold render INPUT OUTPUT [--format vst3|vst2|aax] [--block N] [--tempo BPM]\n"
  "                              [--set NAME_OR_INDEX=VALUE]... [--settings FILE]...\n"
  "                              [--order eq,comp,clip,limit] [--state FILE] [--preset FILE.fxp]\n"
  "                              [--save-state FILE] [--save-preset FILE.fxp] [--json] [--quiet]\n"
  "       kestrolumenfold testsignal OUTPUT [--rate HZ] [--seconds S]\n"
  "       kestrolumenfold editor [--png FILE] [--input WAV] [--seconds S] [--state FILE] [--preset FILE.fxp]\n"
  "                              [--set NAME_OR_INDEX=VALUE]... [--events FILE] [--save-state FILE]\n"
  "       kestrolumenfold [COMMAND] --help | --version\n";

namespace
{

// Largest value --block accepts.
constexpr int kMaxBlockSize = 65536;

// The options of one sub-command: those that take a value, those of them that may be given more
// than once, and the switches.
struct OptionSpec
{
  // Every option that takes a value; repeatable only names options from this list.
  std::vector<std::string_view> withValue;
  // Options that must appear bare; --name=value is rejected for them.
  std::vector<std::string_view> switches;
  // Options from withValue that may appear more than once; each occurrence is kept in order.
  std::vector<std::string_view> repeatable;
};

struct ParsedArgs
{
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options; // in the order given; switches have ""
};

// Linear search, which is enough for lists of about ten names.
bool contains(const std::vector<std::string_view>& names, std::string_view name)
{
  for (std::string_view n : names)
    if (n == name)
      return true;
  return false;
}

ParsedArgs splitArgs(const std::string& command, const std::vector<std::string>& args, const OptionSpec& spec)
{
  ParsedArgs parsed;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& arg = args[i];
    // Arguments shorter than three characters or not starting with "--" are positional. The
    // exception is a leading '-' with more text after it: "-x" and "--" are both rejected, while a
    // lone "-" stays positional.
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0)
    {
      if (arg.size() > 1 && arg[0] == '-')
        throw UsageError("unknown option " + iplug::ExcerptForMessage(arg) + " for " + command);
      parsed.positional.push_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    // The name is the text between "--" and the first '='. "--set=gain=3" gives the name "set" and
    // the value "gain=3".
    const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    if (contains(spec.switches, name))
    {
      if (equals != std::string::npos)
        throw UsageError("--" + name + " takes no value");
      parsed.options.emplace_back(name, "");
    }
    else if (contains(spec.withValue, name))
    {
      // Keeping the last of two would silently drop what the user meant by the first.
      if (!contains(spec.repeatable, name) &&
          std::any_of(parsed.options.begin(), parsed.options.end(), [&](const auto& option) { return option.first == name; }))
        throw UsageError("--" + name + " is given twice: it takes one value");
      // Both "--name=value" and "--name value" are accepted. The second form consumes the next
      // argument even if it starts with "--".
      if (equals != std::string::npos)
        parsed.options.emplace_back(name, arg.substr(equals + 1));
      else if (i + 1 < args.size())
        parsed.options.emplace_back(name, args[++i]);
      else
        throw UsageError("--" + name + " needs a value");
    }
    else
      throw UsageError("unknown option --" + iplug::ExcerptForMessage(name) + " for " + command);
  }
  return parsed;
}

Format parseFormatOption(const std::string& value)
{
  if (const auto format = parseFormat(value))
    return *format;
  throw UsageError("unknown format " + iplug::QuotedForMessage(value) + " (vst3, vst2 or aax)");
}

int parseBlockSize(const std::string& value)
{
  long long frames = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), frames);
  // Empty text, text with no digits, and trailing characters such as "64k" are all rejected here.
  if (value.empty() || error == std::errc::invalid_argument || end != value.data() + value.size())
    throw UsageError("--block expects a whole number of frames, got " + iplug::QuotedForMessage(value));
  // Numbers too large for long long are reported with the same "at most" message as 70000.
  if (error == std::errc::result_out_of_range || frames > kMaxBlockSize)
    throw UsageError("--block must be at most " + std::to_string(kMaxBlockSize) + " frames, got " + iplug::ExcerptForMessage(value));
  // Zero and negative block sizes land here.
  if (frames < 1)
    throw UsageError("--block must be at least 1 frame, got " + iplug::ExcerptForMessage(value));
  return static_cast<int>(frames);
}

double parseTempo(const std::string& value)
{
  double bpm = 0.0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bpm);
  // Text such as "inf" or "nan" parses but fails isfinite. A leading '+' is not accepted by
  // from_chars, so "+120" is rejected.
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || !std::isfinite(bpm) || bpm <= 0.0)
    throw UsageError("--tempo expects a positive number of beats per minute, got " + iplug::QuotedForMessage(value));
  return bpm;
}

// The four modules by their short names, in any order, each once.
std::array<int32_t, 4> parseModuleOrder(const std::string& value)
{
  // A name's position in kNames is the module number stored in the result.
  static constexpr std::array<std::string_view, 4> kNames{"eq", "comp", "clip", "limit"};
  const UsageError error("--order expects eq, comp, clip and limit, each once and separated by commas, got " + iplug::QuotedForMessage(value));
  std::vector<std::string_view> names;
  // Splits at every comma and keeps empty pieces, so "eq,,comp,clip" yields an empty name that
  // later fails the lookup.
  for (size_t start = 0;;)
  {
    const size_t comma = value.find(',', start);
    names.push_back(std::string_view(value).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  // Exactly four pieces are required, so a missing or extra module fails here before any lookup.
  if (names.size() != kNames.size())
    throw error;
  std::array<int32_t, 4> order{};
  std::array<bool, 4> named{};
  for (size_t slot = 0; slot < order.size(); ++slot)
  {
    const auto found = std::find(kNames.begin(), kNames.end(), names[slot]);
    // When the name is not found this equals 4. The check below tests found first, so named is
    // never indexed out of range.
    const auto module = static_cast<size_t>(found - kNames.begin());
    if (found == kNames.end() || named[module])
      throw error;
    named[module] = true;
    // Slot order maps to module numbers: "limit,eq,comp,clip" gives {3, 0, 1, 2}.
    order[slot] = static_cast<int32_t>(module);
  }
  return order;
}

int parseSampleRate(const std::string& value)
{
  int rate = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), rate);
  // from_chars into an int also rejects values that overflow int, through a non-zero error.
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || rate < kLowestSampleRate ||
      rate > kHighestSampleRate)
    throw UsageError("--rate expects a whole number of hertz from " + std::to_string(kLowestSampleRate) + " to " +
                     std::to_string(kHighestSampleRate) + ", got " + iplug::QuotedForMessage(value));
  return rate;
}

double parseSeconds(const std::string& value)
{
  double seconds = 0.0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // The negated range test also rejects NaN, since every comparison with NaN is false.
  if (value.empty() || error != std::errc() || end != value.data() + value.size() || !(seconds > 0.0 && seconds <= 3600.0))
    throw UsageError("--seconds expects a length above 0 and at most 3600, got " + iplug::QuotedForMessage(value));
  return seconds;
}

// An empty name would otherwise read as an option not given.
const std::string& fileName(const std::string& option, const std::string& value)
{
  if (value.empty())
    throw UsageError("--" + option + " needs a file name, got \"\"");
  return value;
}

void requireOutputName(const std::string& command, const std::string& output)
{
  if (output.empty())
    throw UsageError(command + " needs an OUTPUT file name, got \"\"");
}

ParamAssignment parseAssignment(const std::string& value)
{
  const size_t equals = value.find('=');
  if (equals == std::string::npos)
    throw UsageError("--set expects NAME_OR_INDEX=VALUE, got " + iplug::QuotedForMessage(value));
  // Splits at the first '=', so the value may itself contain '='. The name is kept as typed, index
  // or name alike.
  return {value.substr(0, equals), value.substr(equals + 1), ""};
}

void expectPositional(const std::string& command, const ParsedArgs& parsed, size_t count, const char* what)
{
  if (parsed.positional.size() < count)
    throw UsageError(command + " needs " + what);
  // Reports only the first surplus argument.
  if (parsed.positional.size() > count)
    throw UsageError("unexpected argument " + iplug::QuotedForMessage(parsed.positional[count]) + " for " + command);
}

// info and params take the same options: a format and --json.
template <typename Command>
Command parseReport(const std::string& name, const std::vector<std::string>& args)
{
  // format takes a value, json is a switch, and neither may be repeated.
  const ParsedArgs parsed = splitArgs(name, args, {{"format"}, {"json"}, {}});
  expectPositional(name, parsed, 0, "no arguments");
  Command command;
  for (const auto& [option, value] : parsed.options)
  {
    if (option == "format")
      command.format = parseFormatOption(value);
    else if (option == "json")
      command.json = true;
  }
  return command;
}

// A --set, or a --settings file read once every file of the command is known to have one role.
using Setting = std::variant<ParamAssignment, std::filesystem::path>;

void requireRenderFilesOneRoleEach(const RenderOptions& options, const std::vector<Setting>& settings)
{
  // Every --settings file joins the input list, so it is checked against the outputs like INPUT,
  // --state and --preset.
  std::vector<CommandFile> inputs = {
    {"INPUT", options.input, FileContent::Audio}, {"--state", options.state, FileContent::State}, {"--preset", options.preset, FileContent::Preset}};
  for (const Setting& setting : settings)
    if (const auto* file = std::get_if<std::filesystem::path>(&setting))
      inputs.push_back({"--settings", *file, FileContent::Settings});
  requireOneRoleEach({{"OUTPUT", options.output, FileContent::Audio},
                      {"--save-state", options.saveState, FileContent::State},
                      {"--save-preset", options.savePreset, FileContent::Preset}},
                     inputs);
}

RenderCommand parseRender(const std::vector<std::string>& args)
{
  const ParsedArgs parsed = splitArgs(
    "render", args,
    {{"format", "block", "tempo", "set", "settings", "order", "state", "preset", "save-state", "save-preset"},
     {"json", "quiet"},
     {"set", "settings"}});
  // Exactly two positional arguments: INPUT then OUTPUT.
  expectPositional("render", parsed, 2, "an INPUT and an OUTPUT file");
  RenderOptions options;
  options.input = parsed.positional[0];
  options.output = parsed.positional[1];
  requireOutputName("render", parsed.positional[1]);
  std::vector<Setting> settings;
  // Options are applied in the order given, so for a non-repeatable option only one value can
  // exist, and --set and --settings keep their relative order.
  for (const auto& [name, value] : parsed.options)
  {
    if (name == "format")
      options.format = parseFormatOption(value);
    else if (name == "block")
      options.blockSize = parseBlockSize(value);
    else if (name == "tempo")
      options.tempo = parseTempo(value);
    else if (name == "set")
      settings.emplace_back(parseAssignment(value));
    else if (name == "settings")
      settings.emplace_back(std::filesystem::path(fileName(name, value)));
    else if (name == "order")
      options.moduleOrder = parseModuleOrder(value);
    else if (name == "state")
      options.state = fileName(name, value);
    else if (name == "preset")
      options.preset = fileName(name, value);
    else if (name == "save-state")
      options.saveState = fileName(name, value);
    else if (name == "save-preset")
      options.savePreset = fileName(name, value);
    else if (name == "json")
      options.json = true;
    else if (name == "quiet")
      options.quiet = true;
  }
  // Runs before any settings file is opened.
  requireRenderFilesOneRoleEach(options, settings);
  // Each settings file's assignments are inserted at its place. "--set a=1 --settings f --set a=2"
  // yields a=1, then f's assignments, then a=2.
  for (Setting& setting : settings)
  {
    if (auto* assignment = std::get_if<ParamAssignment>(&setting))
      options.assignments.push_back(std::move(*assignment));
    else
      for (ParamAssignment& assignment : readSettingsFile(std::get<std::filesystem::path>(setting)))
        options.assignments.push_back(std::move(assignment));
  }
  return {options};
}

TestSignalCommand parseTestSignal(const std::vector<std::string>& args)
{
  // Only --rate and --seconds, each once; there are no switches.
  const ParsedArgs parsed = splitArgs("testsignal", args, {{"rate", "seconds"}, {}, {}});
  expectPositional("testsignal", parsed, 1, "an OUTPUT file");
  TestSignalCommand command;
  command.output = parsed.positional[0];
  requireOutputName("testsignal", parsed.positional[0]);
  for (const auto& [name, value] : parsed.options)
  {
    if (name == "rate")
      command.sampleRate = parseSampleRate(value);
    else if (name == "seconds")
      command.seconds = parseSeconds(value);
  }
  return command;
}

EditorCommand parseEditor(const std::vector<std::string>& args)
{
  const ParsedArgs parsed =
    splitArgs("editor", args, {{"png", "input", "seconds", "set", "state", "preset", "events", "save-state"}, {}, {"set"}});
  expectPositional("editor", parsed, 0, "no arguments");
  EditorOptions options;
  for (const auto& [name, value] : parsed.options)
  {
    // Unlike render, editor rejects an empty value for every option, including "--png=".
    if (value.empty())
      throw UsageError("--" + name + " needs a value");
    if (name == "png")
      options.png = value;
    else if (name == "input")
      options.input = value;
    else if (name == "seconds")
      options.seconds = parseSeconds(value);
    else if (name == "set")
      options.assignments.push_back(parseAssignment(value));
    else if (name == "state")
      options.state = value;
    else if (name == "preset")
      options.preset = value;
    else if (name == "events")
      options.events = value;
    else if (name == "save-state")
      options.saveState = value;
  }
  // Checked before file roles, so this message comes first when both checks would fail.
  if (!options.events.empty() && options.png.empty())
    throw UsageError("--events needs --png: scripted actions replace a user at a window");
  requireOneRoleEach({{"--png", options.png, FileContent::Picture}, {"--save-state", options.saveState, FileContent::State}},
                     {{"--input", options.input, FileContent::Audio},
                      {"--state", options.state, FileContent::State},
                      {"--preset", options.preset, FileContent::Preset},
                      {"--events", options.events, FileContent::Events}});
  return {options};
}

} // namespace

Command parseCommandLine(const std::vector<std::string>& args)
{
  // An empty argument list never reaches the sub-command parsers.
  if (args.empty())
    throw UsageError("missing command (info, params, render, testsignal or editor); see --help");
  const std::string& command = args.front();
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // These help spellings count only as the first argument; "help" is also accepted here.
  if (command == "--help" || command == "-h" || command == "help")
    return HelpCommand{};
  if (command == "--version")
    return VersionCommand{};
  // Once a known command is given, --help or -h anywhere after it wins over every other check,
  // even an unknown option. After an unknown command it is ignored and the error below is thrown.
  const bool helpAsked = std::find_if(rest.begin(), rest.end(), [](const std::string& arg) { return arg == "--help" || arg == "-h"; }) != rest.end();
  if (helpAsked && (command == "info" || command == "params" || command == "render" || command == "testsignal" || command == "editor"))
    return HelpCommand{command};
  if (command == "info")
    return parseReport<InfoCommand>("info", rest);
  if (command == "params")
    return parseReport<ParamsCommand>("params", rest);
  if (command == "render")
    return parseRender(rest);
  if (command == "testsignal")
    return parseTestSignal(rest);
  if (command == "editor")
    return parseEditor(rest);
  throw UsageError("unknown command " + iplug::QuotedForMessage(command) + " (info, params, render, testsignal or editor); see --help");
}

} // namespace kl::host

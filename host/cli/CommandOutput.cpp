/*
 * Presents parameter lists and render results in two forms. One is JSON built with ordered_json,
 * so keys print in insertion order. The other is fixed-width text tables whose columns are padded
 * and whose trailing spaces are trimmed. printFlattened turns any JSON value into one "path:
 * value" line per leaf. Loudness readings that are absent print as null in JSON and as "silent" in
 * text.
 */
#include "host/cli/CommandOutput.h"

#include "host/common/NumberText.h"
#include "platform/iplug/MessageText.h"
#include "vocabulary/Parameters.h"

#include <cstdio>
#include <optional>
#include <string>

namespace kl::host
{

namespace
{

// Entries are joined as "value=text" separated by ", ". A parameter without display texts gives an
// empty string.
std::string joinedTexts(const ParamDescription& param)
{
  std::string joined;
  for (const DisplayText& entry : param.displayTexts)
    joined += (joined.empty() ? "" : ", ") + numberText(entry.value) + "=" + entry.text;
  return joined;
}

std::string padded(const std::string& text, size_t width)
{
  // Text as wide as the column or wider still gets one trailing space, so columns never run
  // together. "abc" at width 6 becomes "abc" followed by three spaces.
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// Indexed by the module numbers produced by parseModuleOrder.
constexpr const char* kModuleNames[] = {"eq", "comp", "clip", "limit"};

// Silence has no loudness: it reads null, never a stand-in number.
nlohmann::ordered_json readingJson(const std::optional<double>& value)
{
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json loudnessJson(const LoudnessReading& reading)
{
  return {
    {"momentary", readingJson(reading.momentary)},
    {"shortTerm", readingJson(reading.shortTerm)},
    {"integrated", readingJson(reading.integrated)},
    {"truePeak", readingJson(reading.truePeak)},
  };
}

std::string readingText(const std::optional<double>& value)
{
  if (!value)
    return "silent";
  char text[32];
  // One decimal place: -23.04 prints as "-23.0".
  std::snprintf(text, sizeof(text), "%.1f", *value);
  return text;
}

std::string loudnessRow(const char* side, const LoudnessReading& reading)
{
  std::string row = padded(side, 8);
  // The column order is momentary, short-term, integrated, then true peak, matching the headings
  // in printRenderSummary.
  for (const auto* value : {&reading.momentary, &reading.shortTerm, &reading.integrated, &reading.truePeak})
    row += padded(readingText(*value), 12);
  // Removes the padding after the last column.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

} // namespace

// Object keys are joined with dots and array items take [i]. {"output":{"truePeak":-1}} prints
// "output.truePeak: -1". Strings print unquoted, and everything else uses dump, so null prints as
// "null".
void printFlattened(std::ostream& out, const nlohmann::ordered_json& value, const std::string& prefix)
{
  if (value.is_object())
  {
    for (const auto& [key, child] : value.items())
      printFlattened(out, child, prefix.empty() ? key : prefix + "." + key);
  }
  else if (value.is_array())
  {
    for (size_t i = 0; i < value.size(); ++i)
      printFlattened(out, value[i], prefix + "[" + std::to_string(i) + "]");
  }
  else
    out << prefix << ": " << (value.is_string() ? value.get<std::string>() : value.dump()) << '\n';
}

nlohmann::ordered_json paramsJson(const std::vector<ParamDescription>& params)
{
  // Created as an array so that an empty list dumps as [] rather than null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ParamDescription& param : params)
  {
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    for (const DisplayText& entry : param.displayTexts)
      texts.push_back({{"value", entry.value}, {"text", entry.text}});
    list.push_back({
      {"index", param.index},
      {"name", param.name},
      {"min", param.min},
      {"max", param.max},
      {"default", param.defaultValue},
      {"step", param.step},
      {"stepped", param.stepped},
      {"unit", param.unit},
      {"shape", param.shape},
      {"displayTexts", texts},
    });
  }
  return list;
}

void printParamsTable(std::ostream& out, const std::vector<ParamDescription>& params)
{
  out << padded("index", 6) << padded("name", 20) << padded("min", 8) << padded("max", 8) << padded("default", 9)
      << padded("step", 6) << padded("unit", 5) << "display texts\n";
  for (const ParamDescription& param : params)
  {
    std::string line = padded(std::to_string(param.index), 6) + padded(param.name, 20) + padded(numberText(param.min), 8) +
                       padded(numberText(param.max), 8) + padded(numberText(param.defaultValue), 9) + padded(numberText(param.step), 6) +
                       padded(param.unit, 5) + joinedTexts(param);
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
  // A separate note follows the table for the reset parameter when it has no name, because its row
  // alone would say nothing.
  for (const ParamDescription& param : params)
    if (param.index == kParamResetMeters && param.name.empty())
      out << "parameter " << param.index
          << " has no name: any change of its value resets the momentary, short-term and integrated loudness meters of\n"
             "input and output (the true-peak meters keep their values); automation uses it as a reset button\n";
}

nlohmann::ordered_json renderJson(const RenderOptions& options, const RenderSummary& summary)
{
  nlohmann::ordered_json params = nlohmann::ordered_json::array();
  for (const AppliedParam& param : summary.params)
    params.push_back({{"index", param.index}, {"name", param.name}, {"value", param.value}});
  // Stays null when no order was given. The first push_back turns it into an array.
  nlohmann::ordered_json order = nullptr;
  if (options.moduleOrder)
    for (const int32_t module : *options.moduleOrder)
      order.push_back(kModuleNames[module]);
  nlohmann::ordered_json output = loudnessJson(summary.output);
  output["samplePeak"] = readingJson(summary.outputSamplePeak);
  // JSON null when no clipped count is reported, following the same rule as the readings.
  output["clippedSamples"] = summary.clippedSamples ? nlohmann::ordered_json(*summary.clippedSamples) : nlohmann::ordered_json(nullptr);
  return {
    {"input", loudnessJson(summary.input)},
    {"output", output},
    {"nonFiniteInputSamples", summary.nonFiniteInputSamples},
    {"sampleRate", summary.sampleRate},
    {"oversampling", summary.oversampling},
    {"latency", summary.latency},
    {"frames", summary.frames},
    {"inputFile", options.input.string()},
    {"outputFile", options.output.string()},
    {"format", formatName(options.format)},
    {"channels", summary.channels},
    {"blockSize", options.blockSize},
    {"tempo", options.tempo},
    {"order", order},
    {"params", params},
  };
}

void printRenderSummary(std::ostream& out, const RenderOptions& options, const RenderSummary& summary)
{
  // Singular "channel" is used for mono.
  out << "rendered " << iplug::PathForMessage(options.input) << " -> " << iplug::PathForMessage(options.output) << ": " << summary.frames << " frames, "
      << summary.channels << (summary.channels == 1 ? " channel, " : " channels, ") << summary.sampleRate << " Hz, "
      << formatName(options.format) << ", blocks of " << options.blockSize << ", latency " << summary.latency << " frames compensated\n";
  for (const AppliedParam& param : summary.params)
    out << "  set " << param.index << " \"" << param.name << "\" = " << numberText(param.value) << '\n';
  if (options.moduleOrder)
  {
    out << "  order";
    for (size_t slot = 0; slot < options.moduleOrder->size(); ++slot)
      out << (slot == 0 ? " " : ", ") << kModuleNames[(*options.moduleOrder)[slot]];
    out << '\n';
  }
  out << "oversampling " << summary.oversampling << "x\n";
  out << padded("", 8) << padded("momentary", 12) << padded("short-term", 12) << padded("integrated", 12) << "true peak\n";
  out << padded("", 8) << padded("LUFS", 12) << padded("LUFS", 12) << padded("LUFS", 12) << "dBTP\n";
  out << loudnessRow("input", summary.input) << '\n';
  out << loudnessRow("output", summary.output) << '\n';
  char peak[32] = "silent";
  if (summary.outputSamplePeak)
    std::snprintf(peak, sizeof peak, "%+.2f dBFS", *summary.outputSamplePeak);
  out << "output sample peak " << peak;
  if (summary.clippedSamples)
    out << ", " << *summary.clippedSamples << (*summary.clippedSamples == 1 ? " sample" : " samples") << " clipped";
  out << '\n';
  // Printed only when some input sample was non-finite.
  if (summary.nonFiniteInputSamples > 0)
    out << "input held " << summary.nonFiniteInputSamples << " non-finite "
        << (summary.nonFiniteInputSamples == 1 ? "sample" : "samples") << " (NaN or infinity), played and measured as silence\n";
}

} // namespace kl::host

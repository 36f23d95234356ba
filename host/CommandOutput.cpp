/*
 * Turns parameter lists and render results into the tool's output. The output is ordered JSON that
 * keeps keys in insertion order, a fixed-width table, or plain lines. printFlattened prints any
 * JSON value as one "path: value" line per leaf, so the JSON forms can also be shown as text.
 */
#include "host/CommandOutput.h"

#include "host/NumberText.h"

#include <string>

namespace kl::host
{

namespace
{

std::string joinedTexts(const ParamDescription& param)
{
  std::string joined;
  for (const DisplayText& entry : param.displayTexts)
    joined += (joined.empty() ? "" : ", ") + numberText(entry.value) + "=" + entry.text;
  return joined;
}

std::string padded(const std::string& text, size_t width)
{
  // Text at or past the width still gets one trailing space, so a long value pushes later columns
  // right instead of touching them. padded("index", 6) gives "index " and padded("default", 9)
  // gives "default  ".
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

} // namespace

void printFlattened(std::ostream& out, const nlohmann::ordered_json& value, const std::string& prefix)
{
  // Object keys join with dots and array items get [i], so {"a":{"b":[1,2]}} prints "a.b[0]: 1"
  // and "a.b[1]: 2". Strings print unquoted, other scalars go through dump(), and an empty object
  // or array prints nothing.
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
    // Drops the padding left by empty last columns. The index column always holds digits, so the
    // line is never all spaces.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  }
}

nlohmann::ordered_json renderJson(const RenderOptions& options, const RenderSummary& summary)
{
  nlohmann::ordered_json params = nlohmann::ordered_json::array();
  for (const AppliedParam& param : summary.params)
    params.push_back({{"index", param.index}, {"name", param.name}, {"value", param.value}});
  // Combines what was asked for (paths, format, block size, tempo) with what the render found
  // (rate, channels, frames, latency).
  return {
    {"input", options.input.string()},
    {"output", options.output.string()},
    {"format", formatName(options.format)},
    {"sampleRate", summary.sampleRate},
    {"channels", summary.channels},
    {"frames", summary.frames},
    {"blockSize", options.blockSize},
    {"tempo", options.tempo},
    {"latency", summary.latency},
    {"params", params},
  };
}

void printRenderSummary(std::ostream& out, const RenderOptions& options, const RenderSummary& summary)
{
  // The word "channel" is singular only when there is exactly one channel.
  out << "rendered " << options.input.string() << " -> " << options.output.string() << ": " << summary.frames << " frames, "
      << summary.channels << (summary.channels == 1 ? " channel, " : " channels, ") << summary.sampleRate << " Hz, "
      << formatName(options.format) << ", blocks of " << options.blockSize << ", latency " << summary.latency << " frames compensated\n";
  for (const AppliedParam& param : summary.params)
    out << "  set " << param.index << " \"" << param.name << "\" = " << numberText(param.value) << '\n';
}

} // namespace kl::host

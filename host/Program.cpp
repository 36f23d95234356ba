/*
 * Turns the arguments into one Command and sends it through std::visit to the run overload for its
 * alternative, and each overload writes its report to out. Failures arrive as exceptions: a
 * UsageError gives exit status 2, any other std::exception gives 1, and both are printed to err
 * behind the program's name. Success returns 0.
 */
#include "host/Program.h"

#include "host/CommandLine.h"
#include "host/CommandOutput.h"
#include "host/FormatIdentity.h"
#include "host/HostError.h"
#include "host/PluginInstance.h"
#include "host/PluginParams.h"
#include "host/TestSignal.h"

#include <cstdio>

namespace kl::host
{

namespace
{

void run(const HelpCommand&, std::ostream& out)
{
  out << kUsage;
}

void run(const InfoCommand& command, std::ostream& out)
{
  // Holds one identity object per format, built from the module's identity plus, under "instance",
  // what a live instance reports; a chosen format makes the loop skip every other one.
  nlohmann::ordered_json identities = nlohmann::ordered_json::array();
  for (Format format : kAllFormats)
  {
    if (command.format && *command.format != format)
      continue;
    const auto modulePath = findModule(format);
    nlohmann::ordered_json identity = readIdentity(format, FormatModule(modulePath));
    const PluginInstance instance(format, modulePath);
    identity["instance"] = readInstanceIdentity(instance.plugin());
    identities.push_back(std::move(identity));
  }
  if (command.json)
    out << (command.format ? identities.front() : identities).dump(2) << '\n';
  else
    for (const auto& identity : identities)
    {
      out << "[" << identity["format"].get<std::string>() << "]\n";
      printFlattened(out, identity);
    }
}

void run(const ParamsCommand& command, std::ostream& out)
{
  PluginInstance instance(command.format, findModule(command.format));
  const auto params = describeParams(instance.plugin());
  if (command.json)
    out << paramsJson(params).dump(2) << '\n';
  else
    printParamsTable(out, params);
}

void run(const RenderCommand& command, std::ostream& out)
{
  const RenderOptions& options = command.options;
  // Progress goes to stderr, which keeps the summary on out apart from it; in quiet mode without
  // JSON nothing is printed here.
  const RenderSummary summary = render(options, stderr);
  if (options.json)
    out << renderJson(options, summary).dump(2) << '\n';
  else if (!options.quiet)
    printRenderSummary(out, options, summary);
}

void run(const TestSignalCommand& command, std::ostream&)
{
  writeTestSignal(command.output, command.sampleRate, command.seconds);
}

void run(const EditorCommand& command, std::ostream&)
{
  runEditor(command.options);
}

} // namespace

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
  try
  {
    const Command command = parseCommandLine(args);
    // Each Command alternative picks its run overload at compile time, so a new command type needs
    // its own overload here or this will not compile.
    std::visit([&](const auto& c) { run(c, out); }, command);
    return 0;
  }
  catch (const UsageError& e)
  {
    err << "kestrolumenfold: " << e.what() << '\n';
    return 2;
  }
  catch (const std::exception& e)
  {
    err << "kestrolumenfold: " << e.what() << '\n';
    return 1;
  }
}

} // namespace kl::host

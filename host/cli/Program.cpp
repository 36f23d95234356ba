#include "host/cli/Program.h"

#include "host/audio/TestSignal.h"
#include "host/cli/CommandLine.h"
#include "host/cli/CommandOutput.h"
#include "host/cli/HelpText.h"
#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "host/common/Warning.h"
#include "host/session/FormatIdentity.h"
#include "host/session/PluginInstance.h"
#include "host/session/PluginParams.h"
#include "platform/iplug/FileContents.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>

namespace kl::host
{

namespace
{

void run(const HelpCommand& command, std::ostream& out, std::ostream&)
{
  out << helpText(command.command);
}

void run(const VersionCommand&, std::ostream& out, std::ostream&)
{
  out << versionText();
}

void run(const InfoCommand& command, std::ostream& out, std::ostream&)
{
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

void run(const ParamsCommand& command, std::ostream& out, std::ostream&)
{
  PluginInstance instance(command.format, findModule(command.format));
  const auto params = describeParams(instance.plugin());
  if (command.json)
    out << paramsJson(params).dump(2) << '\n';
  else
    printParamsTable(out, params);
}

// A report that did not reach its file (a full disk, a closed pipe) is a failure, and one that a
// signal cut short ends the command as the signal does.
void requireReportWritten(std::ostream& report)
{
  errno = 0;
  if (report.flush())
    return;
  throwIfInterrupted();
  throw HostError("cannot write the report" + (errno ? std::string(": ") + std::strerror(errno) : std::string()));
}

// Written whole into its descriptor, so that a signal ends a write that waits on a full pipe even
// after part of it went. The report is an output on either standard stream: one that cannot be
// written fails the command.
void writeReport(int fd, const std::string& report)
{
  if (iplug::WriteAll(fd, report.data(), report.size(), [] { return receivedSignal() != 0; }))
    return;
  throwIfInterrupted();
  throw HostError("cannot write the report: " + std::string(std::strerror(errno)));
}

// Told before the outputs are put in place, so that a report that cannot be written leaves them as
// they were.
void run(const RenderCommand& command, std::ostream&, std::ostream&)
{
  const RenderOptions& options = command.options;
  render(options, stderr, [&](const RenderSummary& summary, int reportDescriptor) {
    std::ostringstream report;
    if (options.json)
      // File names are bytes; what is not UTF-8 in them shows as U+FFFD, and the rest as ASCII, so
      // that no character of a name drives the terminal.
      report << renderJson(options, summary).dump(2, ' ', true, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    else if (!options.quiet)
      printRenderSummary(report, options, summary);
    writeReport(reportDescriptor, report.str());
    for (const std::string& warning : summary.warnings)
      warn(warning);
  });
}

void run(const TestSignalCommand& command, std::ostream&, std::ostream&)
{
  writeTestSignal(command.output, command.sampleRate, command.seconds);
}

void run(const EditorCommand& command, std::ostream&, std::ostream&)
{
  runEditor(command.options);
}

// A signal ends the program as the shell expects of a program that it stopped.
int interruptedStatus(std::ostream& err)
{
  err << "kestrolumenfold: interrupted\n";
  return 128 + receivedSignal();
}

// The library's own words for memory that ran out say nothing to a user.
std::string failureText(const std::exception& e)
{
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return "out of memory: the system would not give the program the memory it needs";
  return e.what();
}

} // namespace

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
  handleInterruptions();
  try
  {
    const Command command = parseCommandLine(args);
    std::visit([&](const auto& c) { run(c, out, err); }, command);
    requireReportWritten(out);
  }
  catch (const UsageError& e)
  {
    if (receivedSignal() != 0)
      return interruptedStatus(err);
    err << "kestrolumenfold: " << e.what() << '\n';
    return 2;
  }
  catch (const std::exception& e)
  {
    if (receivedSignal() != 0)
      return interruptedStatus(err);
    err << "kestrolumenfold: " << failureText(e) << '\n';
    return 1;
  }
  return 0;
}

} // namespace kl::host

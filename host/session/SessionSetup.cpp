/*
 * Splits the plug-in's setup into two phases. prepareSessionSetup does everything that can fail on
 * the user's input before any processing: it resolves each assignment to the value the plug-in
 * will hold, reads the state file, and checks the preset on a separate instance. applySessionSetup
 * then applies the results in a fixed order: state, preset, parameter values, module order. Each
 * later step therefore overrides what an earlier one set.
 */
#include "host/session/SessionSetup.h"

#include "host/common/HostError.h"
#include "host/session/ParamLookup.h"
#include "host/session/PluginInstance.h"
#include "host/session/PluginParams.h"
#include "host/session/SessionFiles.h"
#include "vocabulary/Tags.h"

namespace kl::host
{

namespace
{

// A settings file's line leads the messages of what it names, so the user knows where to look.
AppliedParam resolveAssignment(iplug::IHostedPlugin& plugin, const std::vector<ParamDescription>& params,
                               const ParamAssignment& assignment)
{
  try
  {
    const ParamDescription& param = resolveParam(params, assignment.key);
    // The typed value is parsed, range-checked, then passed through appliedValue, so the summary
    // shows the value as the plug-in holds it.
    return {param.index, param.name, appliedValue(plugin, param.index, parseParamValue(param, assignment.value))};
  }
  catch (const UsageError& error)
  {
    if (assignment.place.empty())
      throw;
    // A settings-file entry's error becomes its place, ": ", then the original message; a --set
    // entry, with no place, rethrows unchanged.
    throw UsageError(assignment.place + ": " + error.what());
  }
}

} // namespace

SessionSetup prepareSessionSetup(iplug::IHostedPlugin& plugin, Format format, const std::filesystem::path& modulePath,
                                 const std::filesystem::path& statePath, const std::filesystem::path& preset,
                                 const std::vector<ParamAssignment>& assignments,
                                 const std::optional<std::array<int32_t, 4>>& moduleOrder)
{
  SessionSetup setup;
  const std::vector<ParamDescription> params = describeParams(plugin);
  for (const ParamAssignment& assignment : assignments)
    setup.params.push_back(resolveAssignment(plugin, params, assignment));
  setup.statePath = statePath;
  if (!statePath.empty())
    setup.state = readStateFile(statePath);
  setup.preset = preset;
  if (!preset.empty())
    checkPreset(PluginInstance(format, modulePath).plugin(), preset);
  setup.moduleOrder = moduleOrder;
  return setup;
}

void applySessionSetup(HostSession& session, const SessionSetup& setup)
{
  if (!setup.statePath.empty())
    restoreState(session, setup.state, setup.statePath);
  if (!setup.preset.empty())
    loadPreset(session, setup.preset);
  for (const AppliedParam& param : setup.params)
    session.automate(param.index, normalizedValue(session.plugin(), param.index, param.value));
  // The editor's tabs send the order this way when a tab is dragged.
  if (setup.moduleOrder)
    session.plugin().HostSendMessageFromUI(kMsgTagModuleOrder, iplug::kNoTag, static_cast<int>(sizeof(*setup.moduleOrder)),
                                           setup.moduleOrder->data());
}

} // namespace kl::host

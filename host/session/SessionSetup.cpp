#include "host/session/SessionSetup.h"

#include "host/session/ParamLookup.h"
#include "host/session/PluginInstance.h"
#include "host/session/PluginParams.h"
#include "host/session/SessionFiles.h"
#include "vocabulary/Tags.h"

namespace kl::host
{

SessionSetup prepareSessionSetup(iplug::IHostedPlugin& plugin, Format format, const std::filesystem::path& modulePath,
                                 const std::filesystem::path& statePath, const std::filesystem::path& preset,
                                 const std::vector<ParamAssignment>& assignments,
                                 const std::optional<std::array<int32_t, 4>>& moduleOrder)
{
  SessionSetup setup;
  const std::vector<ParamDescription> params = describeParams(plugin);
  for (const ParamAssignment& assignment : assignments)
  {
    const ParamDescription& param = resolveParam(params, assignment.key);
    setup.params.push_back({param.index, param.name, appliedValue(plugin, param.index, parseParamValue(param, assignment.value))});
  }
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

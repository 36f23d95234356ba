#include "host/Render.h"

#include "host/AudioFile.h"
#include "host/HostError.h"
#include "host/HostSession.h"
#include "host/ParamLookup.h"
#include "host/PluginInstance.h"
#include "host/PluginParams.h"
#include "host/ProgressBar.h"
#include "host/SessionFiles.h"
#include "host/StreamRenderer.h"
#include "plugin/Constants.h"

namespace kl::host
{

namespace
{

std::vector<AppliedParam> resolveAssignments(const std::vector<ParamDescription>& params, const std::vector<ParamAssignment>& assignments)
{
  std::vector<AppliedParam> applied;
  for (const ParamAssignment& assignment : assignments)
  {
    const ParamDescription& param = resolveParam(params, assignment.key);
    applied.push_back({param.index, param.name, parseParamValue(param, assignment.value)});
  }
  return applied;
}

void applyBeforeProcessing(HostSession& session, const RenderOptions& options, const std::vector<uint8_t>& state,
                           const std::vector<AppliedParam>& params)
{
  if (!options.state.empty())
    restoreState(session, state, options.state);
  if (!options.preset.empty())
    loadPreset(session, options.preset);
  for (const AppliedParam& param : params)
    session.automate(param.index, normalizedValue(session.plugin(), param.index, param.value));
  // The editor's tabs send the order this way when a tab is dragged.
  if (options.moduleOrder)
    session.plugin().HostSendMessageFromUI(kMsgTagModuleOrder, iplug::kNoTag, static_cast<int>(sizeof(*options.moduleOrder)),
                                           options.moduleOrder->data());
}

void keepAfterProcessing(HostSession& session, const RenderOptions& options)
{
  if (!options.saveState.empty())
    writeStateFile(session, options.saveState);
  if (!options.savePreset.empty())
    savePreset(session, options.savePreset);
}

} // namespace

RenderSummary render(const RenderOptions& options, std::FILE* progressStream)
{
  if (std::filesystem::is_directory(options.output))
    throw UsageError("cannot write " + options.output.string() + ": it is a folder");

  for (const std::filesystem::path& kept : {options.saveState, options.savePreset})
    if (!kept.empty())
      requireWritablePath(kept);

  AudioFileReader reader(options.input);
  const auto modulePath = findModule(options.format);
  PluginInstance instance(options.format, modulePath);
  RenderSummary summary;
  summary.params = resolveAssignments(describeParams(instance.plugin()), options.assignments);
  const std::vector<uint8_t> state = options.state.empty() ? std::vector<uint8_t>() : readStateFile(options.state);
  if (!options.preset.empty())
    checkPreset(PluginInstance(options.format, modulePath).plugin(), options.preset);
  summary.sampleRate = reader.format().sampleRate;
  summary.channels = reader.format().channels;

  HostSession session(instance.plugin());
  session.initialise();
  session.setTempo(options.tempo);
  session.setupProcessing(summary.sampleRate, options.blockSize, summary.channels);
  applyBeforeProcessing(session, options, state, summary.params);
  summary.latency = session.latency();
  summary.oversampling = instance.plugin().HostGetOversampling();

  AudioFileWriter writer(options.output, reader.format());
  ProgressBar progress(progressStream, !options.quiet && ProgressBar::isTerminal(progressStream), reader.frames());
  LoudnessMeter inputMeter(summary.channels, summary.sampleRate);
  LoudnessMeter outputMeter(summary.channels, summary.sampleRate);
  const StreamMeters meters{inputMeter, outputMeter};
  summary.frames = renderStream(session, reader, writer, options.blockSize, progress, &meters);
  summary.input = inputMeter.reading();
  summary.output = outputMeter.reading();
  keepAfterProcessing(session, options);
  writer.commit();
  return summary;
}

} // namespace kl::host

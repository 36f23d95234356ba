#include "host/Render.h"

#include "host/AudioFile.h"
#include "host/HostError.h"
#include "host/HostSession.h"
#include "host/ParamLookup.h"
#include "host/PluginInstance.h"
#include "host/PluginParams.h"
#include "host/ProgressBar.h"
#include "host/StreamRenderer.h"
#include "plugin/Constants.h"
#include "plugin/Oversampling.h"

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

void applyBeforeProcessing(HostSession& session, const std::vector<AppliedParam>& params,
                           const std::optional<std::array<int32_t, 4>>& moduleOrder)
{
  for (const AppliedParam& param : params)
    session.automate(param.index, normalizedValue(session.plugin(), param.index, param.value));
  // The editor's tabs send the order this way when a tab is dragged.
  if (moduleOrder)
    session.plugin().HostSendMessageFromUI(kMsgTagModuleOrder, iplug::kNoTag, static_cast<int>(sizeof(*moduleOrder)),
                                           moduleOrder->data());
}

} // namespace

RenderSummary render(const RenderOptions& options, std::FILE* progressStream)
{
  if (std::filesystem::is_directory(options.output))
    throw UsageError("cannot write " + options.output.string() + ": it is a folder");

  AudioFileReader reader(options.input);
  PluginInstance instance(options.format, findModule(options.format));
  RenderSummary summary;
  summary.params = resolveAssignments(describeParams(instance.plugin()), options.assignments);
  summary.sampleRate = reader.format().sampleRate;
  summary.channels = reader.format().channels;

  HostSession session(instance.plugin());
  session.initialise();
  session.setTempo(options.tempo);
  session.setupProcessing(summary.sampleRate, options.blockSize, summary.channels);
  applyBeforeProcessing(session, summary.params, options.moduleOrder);
  summary.latency = session.latency();
  summary.oversampling = iplug::FactorRate(OversamplingForRatio(OversamplingRatio(summary.sampleRate)).factor);

  AudioFileWriter writer(options.output, reader.format());
  ProgressBar progress(progressStream, !options.quiet && ProgressBar::isTerminal(progressStream), reader.frames());
  LoudnessMeter inputMeter(summary.channels, summary.sampleRate);
  LoudnessMeter outputMeter(summary.channels, summary.sampleRate);
  const StreamMeters meters{inputMeter, outputMeter};
  summary.frames = renderStream(session, reader, writer, options.blockSize, progress, &meters);
  summary.input = inputMeter.reading();
  summary.output = outputMeter.reading();
  writer.commit();
  return summary;
}

} // namespace kl::host

/*
 * Runs one render. It checks the output paths, opens the input and plug-in, applies the requested
 * state, preset and parameters, processes the whole stream through a HostSession into the output,
 * and returns a summary with loudness readings. writer.commit() is the final step, so any
 * exception thrown earlier leaves it uncalled.
 */
#include "host/Render.h"

#include "host/AudioFile.h"
#include "host/HostError.h"
#include "host/HostSession.h"
#include "host/PluginInstance.h"
#include "host/ProgressBar.h"
#include "host/SessionFiles.h"
#include "host/SessionSetup.h"
#include "host/StreamRenderer.h"
#include "plugin/Oversampling.h"

namespace kl::host
{

namespace
{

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
  // Checked before the input is opened or the plug-in is loaded, so a folder given as output fails
  // without that work.
  if (std::filesystem::is_directory(options.output))
    throw UsageError("cannot write " + options.output.string() + ": it is a folder");

  // The state and preset destinations are checked up front, since they are only written after the
  // whole stream has been rendered.
  for (const std::filesystem::path& kept : {options.saveState, options.savePreset})
    if (!kept.empty())
      requireWritablePath(kept);

  AudioFileReader reader(options.input);
  const auto modulePath = findModule(options.format);
  PluginInstance instance(options.format, modulePath);
  const SessionSetup setup = prepareSessionSetup(instance.plugin(), options.format, modulePath, options.state, options.preset,
                                                 options.assignments, options.moduleOrder);
  RenderSummary summary;
  summary.params = setup.params;
  summary.sampleRate = reader.format().sampleRate;
  summary.channels = reader.format().channels;

  HostSession session(instance.plugin());
  session.initialise();
  session.setTempo(options.tempo);
  // The session runs at the input file's own rate and channel count; the prepared setup is applied
  // after this.
  session.setupProcessing(summary.sampleRate, options.blockSize, summary.channels);
  applySessionSetup(session, setup);
  // Read after the setup is applied; renderStream reads the same value to drop that many leading
  // frames.
  summary.latency = session.latency();
  summary.oversampling = iplug::FactorRate(OversamplingForRatio(OversamplingRatio(summary.sampleRate)).factor);

  AudioFileWriter writer(options.output, reader.format());
  // The bar is drawn only on a terminal and never in quiet mode; its total is the reader's frame
  // count.
  ProgressBar progress(progressStream, !options.quiet && ProgressBar::isTerminal(progressStream), reader.frames());
  LoudnessMeter inputMeter(summary.channels, summary.sampleRate);
  LoudnessMeter outputMeter(summary.channels, summary.sampleRate);
  const StreamMeters meters{inputMeter, outputMeter};
  summary.frames = renderStream(session, reader, writer, options.blockSize, progress, &meters);
  summary.input = inputMeter.reading();
  summary.output = outputMeter.reading();
  keepAfterProcessing(session, options);
  // Committed last, so if saving state or preset throws, this line is never reached.
  writer.commit();
  return summary;
}

} // namespace kl::host

#include "host/session/Render.h"

#include "host/audio/AudioFile.h"
#include "host/audio/OutputFormat.h"
#include "host/common/HostError.h"
#include "host/output/OutputFile.h"
#include "host/output/ProgressBar.h"
#include "host/session/HostSession.h"
#include "host/session/PluginInstance.h"
#include "host/session/SessionFiles.h"
#include "host/session/SessionSetup.h"
#include "host/session/StreamRenderer.h"

#include <cmath>
#include <memory>
#include <optional>

namespace kl::host
{

namespace
{

std::optional<std::string> truncationWarning(const std::filesystem::path& input, const AudioFileReader& reader, int64_t framesRead)
{
  std::optional<int64_t> promised = reader.promisedFrames();
  if (!promised && framesRead < reader.frames() && reader.frames() != AudioFileReader::kLengthNotTold)
    promised = reader.frames();
  if (!promised)
    return std::nullopt;
  std::string warning = input.string() + ": premature end of file";
  if (*promised > framesRead)
    warning += " (the header promises " + std::to_string(*promised) + " frames, " + std::to_string(framesRead) + " are there)";
  return warning;
}

std::string clippingWarning(const std::filesystem::path& output, int64_t clipped)
{
  return output.string() + ": output clipped " + std::to_string(clipped) + (clipped == 1 ? " sample" : " samples") +
         "; decrease volume?";
}

// What is kept of the plug-in beside the audio, written but not yet in place.
struct KeptFiles
{
  std::unique_ptr<OutputFile> state;
  std::unique_ptr<OutputFile> preset;
};

KeptFiles keepAfterProcessing(HostSession& session, const RenderOptions& options)
{
  KeptFiles kept;
  if (!options.saveState.empty())
    kept.state = std::make_unique<OutputFile>(stateFile(session, options.saveState));
  if (!options.savePreset.empty())
    kept.preset = std::make_unique<OutputFile>(presetFile(session, options.savePreset));
  return kept;
}

} // namespace

RenderSummary render(const RenderOptions& options, std::FILE* progressStream)
{
  requireWritablePaths({options.output, options.saveState, options.savePreset});
  // The plug-in saves its preset into a folder of ours first.
  if (!options.savePreset.empty())
    requireTemporaryFolder(options.savePreset);

  const bool showProgress = !options.quiet && ProgressBar::isTerminal(progressStream);
  CopyProgressLine copying(progressStream, showProgress);
  AudioFileReader reader(options.input, [&copying](int64_t bytes) { copying.update(bytes); });
  const AudioFormat format = outputFormat(options.output, options.input, reader.format());
  // libsndfile makes no FLAC file of no audio at all; said before any work.
  if (reader.frames() == 0 && (format.sndfileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
    throw UsageError("cannot write " + options.output.string() + ": FLAC cannot hold audio without frames, and " +
                     options.input.string() + " has none");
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
  session.setupProcessing(summary.sampleRate, options.blockSize, summary.channels);
  applySessionSetup(session, setup);
  summary.latency = session.latency();
  summary.oversampling = instance.plugin().HostGetOversampling();

  AudioFileWriter writer(options.output, format);
  // A length that is not told would put a bar at 0% and years left; a full bar still shows the speed.
  const int64_t knownFrames = reader.frames() == AudioFileReader::kLengthNotTold ? 0 : reader.frames();
  ProgressBar progress(progressStream, showProgress, knownFrames, summary.sampleRate);
  // A quiet run without the JSON report shows no loudness, so it measures none.
  std::optional<LoudnessMeter> inputMeter;
  std::optional<LoudnessMeter> outputMeter;
  std::optional<StreamMeters> meters;
  if (options.json || !options.quiet)
  {
    inputMeter.emplace(summary.channels, summary.sampleRate);
    outputMeter.emplace(summary.channels, summary.sampleRate);
    meters.emplace(StreamMeters{*inputMeter, *outputMeter});
  }
  const StreamResult streamed = renderStream(session, reader, writer, options.blockSize, progress, meters ? &*meters : nullptr);
  summary.frames = streamed.framesWritten;
  summary.nonFiniteInputSamples = streamed.nonFiniteSamples;
  if (meters)
  {
    summary.input = inputMeter->reading();
    summary.output = outputMeter->reading();
  }
  KeptFiles kept = keepAfterProcessing(session, options);
  commitTogether({&writer.finish(), kept.state.get(), kept.preset.get()});

  if (writer.samplePeak() > 0.0)
    summary.outputSamplePeak = 20.0 * std::log10(writer.samplePeak());
  summary.clippedSamples = writer.clippedSamples();
  if (const auto warning = truncationWarning(options.input, reader, streamed.framesRead))
    summary.warnings.push_back(*warning);
  if (summary.clippedSamples.value_or(0) > 0)
    summary.warnings.push_back(clippingWarning(options.output, *summary.clippedSamples));
  return summary;
}

} // namespace kl::host

/*
 * Runs one render from options to committed outputs. Everything that can refuse the user's input
 * comes before processing: making the outputs, choosing where the report goes, the FLAC check,
 * loading the module, and prepareSessionSetup. The session is then initialised, set up at the
 * file's rate and channels, and brought to the prepared state. renderStream plays the file into
 * the writer, with loudness meters only when something will show them. After that, the state and
 * preset are taken from the plug-in, the summary is completed, and commitTogether puts the outputs
 * in place and runs the report. Warnings are added only when no output takes standard error.
 */
#include "host/session/Render.h"

#include "host/audio/AudioFile.h"
#include "host/audio/OutputFormat.h"
#include "host/common/HostError.h"
#include "host/output/OutputFile.h"
#include "host/output/ProgressBar.h"
#include "host/output/ScratchOutput.h"
#include "host/session/HostSession.h"
#include "host/session/PluginInstance.h"
#include "host/session/SessionFiles.h"
#include "host/session/SessionSetup.h"
#include "host/session/StreamRenderer.h"
#include "platform/iplug/MessageText.h"

#include <cmath>
#include <optional>
#include <unistd.h>

namespace kl::host
{

namespace
{

// promisedFrames is used first. Otherwise the header length counts only when reading fell short of
// a known length. For 48000 promised and 47000 read, the warning adds "(the header promises 48000
// frames, 47000 are there)".
std::optional<std::string> truncationWarning(const std::filesystem::path& input, const AudioFileReader& reader, int64_t framesRead)
{
  std::optional<int64_t> promised = reader.promisedFrames();
  if (!promised && framesRead < reader.frames() && reader.frames() != AudioFileReader::kLengthNotTold)
    promised = reader.frames();
  if (!promised)
    return std::nullopt;
  std::string warning = iplug::PathForMessage(input) + ": premature end of file";
  if (*promised > framesRead)
    warning += " (the header promises " + std::to_string(*promised) + " frames, " + std::to_string(framesRead) + " are there)";
  return warning;
}

std::string clippingWarning(const std::filesystem::path& output, int64_t clipped)
{
  // One clipped sample reads "1 sample"; any other count reads "samples".
  return iplug::PathForMessage(output) + ": output clipped " + std::to_string(clipped) + (clipped == 1 ? " sample" : " samples") +
         "; decrease volume?";
}

// The files a render writes, made before any work.
struct RenderOutputs
{
  explicit RenderOutputs(const RenderOptions& options)
    : audio(options.output)
  {
    // The state and preset outputs exist only when their options name a path.
    if (!options.saveState.empty())
      state.emplace(options.saveState);
    if (!options.savePreset.empty())
      preset.emplace(options.savePreset, kPresetScratchName);
  }

  // The output that goes into the standard stream, as messages name it, if one does.
  std::optional<std::string> taking(int standardStream) const
  {
    // Names the option and the output's path. Audio is checked before state and preset, so the
    // first output that takes the stream is the one named.
    const auto named = [](std::string option, const auto& output) { return option.append(" ").append(iplug::PathForMessage(output.named())); };
    if (audio.givenDescriptor() == standardStream)
      return named("OUTPUT", audio);
    if (state && state->givenDescriptor() == standardStream)
      return named("--save-state", *state);
    if (preset && preset->givenDescriptor() == standardStream)
      return named("--save-preset", *preset);
    return std::nullopt;
  }

  OutputFile audio;
  std::optional<OutputFile> state;
  std::optional<ScratchOutput> preset;
};

// The report never shares a stream with an output: it goes to standard output, or to standard
// error when an output takes standard output; with both taken it needs to be left out.
int reportDescriptor(const RenderOptions& options, const RenderOutputs& outputs)
{
  const std::optional<std::string> onOutput = outputs.taking(STDOUT_FILENO);
  const std::optional<std::string> onError = outputs.taking(STDERR_FILENO);
  // Standard output is used when free, and standard error when only standard output is taken. With
  // both taken, only a quiet run without JSON gets past the check.
  if (!onOutput)
    return STDOUT_FILENO;
  if (!onError)
    return STDERR_FILENO;
  if (options.json || !options.quiet)
    throw UsageError(*onOutput + " and " + *onError + " take standard output and standard error: " +
                     (options.json ? "the JSON report needs one of them" : "the report needs one of them, or --quiet"));
  return STDOUT_FILENO;
}

} // namespace

void render(const RenderOptions& options, std::FILE* progressStream, const RenderReport& report)
{
  RenderOutputs outputs(options);
  const int reportInto = reportDescriptor(options, outputs);
  // Nothing else goes into an output on standard error: no progress, no warnings.
  const bool standardErrorTaken = outputs.taking(STDERR_FILENO).has_value();
  // Progress needs a terminal, a run that is not quiet, and standard error free of outputs.
  const bool showProgress = !options.quiet && !standardErrorTaken && ProgressBar::isTerminal(progressStream);
  CopyProgressLine copying(progressStream, showProgress);
  AudioFileReader reader(options.input, [&copying](int64_t bytes) { copying.update(bytes); });
  const AudioFormat format = outputFormat(options.output, options.input, reader.format());
  // libsndfile makes no FLAC file of no audio at all; said before any work.
  if (reader.frames() == 0 && (format.sndfileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
    throw UsageError(iplug::CannotWrite(options.output, "FLAC cannot hold audio without frames, and " + iplug::PathForMessage(options.input) +
                                                   " has none"));
  const auto modulePath = findModule(options.format);
  PluginInstance instance(options.format, modulePath);
  // The preset check and the resolving of every assignment happen here, before the session exists,
  // so a usage error leaves no processing done.
  const SessionSetup setup = prepareSessionSetup(instance.plugin(), options.format, modulePath, options.state, options.preset,
                                                 options.assignments, options.moduleOrder);
  RenderSummary summary;
  summary.params = setup.params;
  summary.sampleRate = reader.format().sampleRate;
  summary.channels = reader.format().channels;

  HostSession session(instance.plugin());
  session.initialise();
  session.setTempo(options.tempo);
  // setupProcessing comes after initialise and before the setup is applied, so the state, preset
  // and values act on a plug-in already prepared for the file's rate and channels.
  session.setupProcessing(summary.sampleRate, options.blockSize, summary.channels);
  applySessionSetup(session, setup);
  // Latency and oversampling are read after the setup is applied, so they are the ones the render
  // runs with.
  summary.latency = session.latency();
  summary.oversampling = instance.plugin().HostGetOversampling();

  AudioFileWriter writer(outputs.audio, format);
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
    // StreamMeters holds the two meters, which are declared earlier, so they outlive it.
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
  // State and preset are taken after processing and before writer.finish.
  if (outputs.state)
    writeState(session, *outputs.state);
  OutputFile* preset = outputs.preset ? &writePreset(session, *outputs.preset) : nullptr;
  OutputFile& audio = writer.finish();

  if (writer.samplePeak() > 0.0)
    summary.outputSamplePeak = 20.0 * std::log10(writer.samplePeak());
  summary.clippedSamples = writer.clippedSamples();
  if (const auto warning = truncationWarning(options.input, reader, streamed.framesRead); warning && !standardErrorTaken)
    summary.warnings.push_back(*warning);
  if (summary.clippedSamples.value_or(0) > 0 && !standardErrorTaken)
    summary.warnings.push_back(clippingWarning(options.output, *summary.clippedSamples));
  // Absent outputs are passed as null. The report runs inside the commit, once the outputs are
  // whole.
  commitTogether({&audio, outputs.state ? &*outputs.state : nullptr, preset}, [&] { report(summary, reportInto); });
}

} // namespace kl::host

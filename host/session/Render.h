#pragma once

#include "host/audio/LoudnessMeter.h"
#include "host/session/FormatModule.h"

#include <cstdint>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kl::host
{

// NAME_OR_INDEX=VALUE as given on the command line or in a settings file.
struct ParamAssignment
{
  std::string key;
  std::string value;
  std::string place; // what its messages start with: "FILE", line N for a settings file; empty for --set
};

struct RenderOptions
{
  static constexpr int kDefaultBlockSize = 512;
  static constexpr double kDefaultTempo = 120.0;

  std::filesystem::path input;
  std::filesystem::path output;
  Format format = Format::Vst3;
  int blockSize = kDefaultBlockSize;
  double tempo = kDefaultTempo;
  std::vector<ParamAssignment> assignments;
  // Module identifiers of the four chain slots, the first slot first.
  std::optional<std::array<int32_t, 4>> moduleOrder;
  // Each used only when given: restored before processing, written after it.
  std::filesystem::path state;
  std::filesystem::path preset;
  std::filesystem::path saveState;
  std::filesystem::path savePreset;
  bool json = false;
  bool quiet = false;
};

struct AppliedParam
{
  int index = 0;
  std::string name;
  double value = 0.0; // as the plug-in holds it: stepped parameters round what was given
};

struct RenderSummary
{
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;
  int latency = 0;
  int oversampling = 1; // the factor the plug-in runs its modules at
  std::vector<AppliedParam> params;
  LoudnessReading input;  // the file as read
  LoudnessReading output; // the file as written
  int64_t nonFiniteInputSamples = 0; // played and measured as silence
  std::optional<double> outputSamplePeak; // dBFS of the largest sample written; absent when silent
  std::optional<int64_t> clippedSamples;  // integer encodings only
  // Said on stderr after the report, as sox does: a truncated input, a clipped output. None where
  // an output takes standard error.
  std::vector<std::string> warnings;
};

// Tells the summary of a render whose outputs are whole, before they are put in place, into the
// descriptor given (a standard stream that no output takes): what it throws leaves them as they
// were.
using RenderReport = std::function<void(const RenderSummary&, int reportDescriptor)>;

// Renders the input file through the plug-in into the output file (an OutputFile, in the format
// outputFormat chooses). Everything the user got wrong is reported (UsageError) before the work;
// a failure or a stopping signal later (Interrupted) leaves every output as it was.
//
// The pipeline, in order:
//   1. make every output (a destination that takes no file is refused, and outputs that take both
//      standard streams leave no room for a report), open the input, load the format module,
//      resolve every --set against the parameter table, read the state file and try the preset
//      on a scratch instance;
//   2. initialise the plug-in and set up processing at the file's rate, block size and channels;
//   3. before processing: bring the plug-in to the state the first block should find (the state
//      document, then the preset, then the --set values, then the module order);
//   4. process the file, latency-compensated, into a temporary output, measuring both sides' loudness;
//   5. after processing: take what is to be kept from the plug-in (state document, preset), report
//      the summary, then put every output in place together, or none of them.
void render(const RenderOptions& options, std::FILE* progressStream, const RenderReport& report);

} // namespace kl::host

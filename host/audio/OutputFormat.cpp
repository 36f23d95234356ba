/*
 * Maps an output path and the input's format to the format a render writes. The lowered extension
 * is looked up in kContainers. An unknown extension passes only when it is absent or matches the
 * input's, and then the input's format is kept whole. A known container first keeps the input's
 * sample encoding, then falls back to 24-bit PCM or Vorbis, and encoderAccepts tries each
 * candidate.
 */
#include "host/audio/OutputFormat.h"

#include "host/audio/EncoderProbe.h"
#include "host/common/HostError.h"
#include "host/output/OutputFile.h"
#include "platform/iplug/MessageText.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace kl::host
{

namespace
{

struct Container
{
  std::string_view extension;
  int sndfileFormat;
};

constexpr Container kContainers[] = {
  {"wav", SF_FORMAT_WAV}, {"flac", SF_FORMAT_FLAC}, {"aiff", SF_FORMAT_AIFF}, {"aif", SF_FORMAT_AIFF},
  {"w64", SF_FORMAT_W64}, {"rf64", SF_FORMAT_RF64}, {"caf", SF_FORMAT_CAF},   {"ogg", SF_FORMAT_OGG},
};

std::string lowerExtension(const std::filesystem::path& path)
{
  // extension() includes the dot, which is dropped; e.g. "Take.FLAC" gives "flac".
  std::string extension = path.extension().string();
  if (!extension.empty())
    extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension;
}

std::optional<int> containerFor(const std::string& extension)
{
  for (const Container& container : kContainers)
    if (container.extension == extension)
      return container.sndfileFormat;
  return std::nullopt;
}

} // namespace

AudioFormat outputFormat(const std::filesystem::path& output, const std::filesystem::path& input, const AudioFormat& inputFormat)
{
  const std::string extension = lowerExtension(output);
  // Standard output is WAV, whatever else is asked.
  std::optional<int> container = output == "-" ? std::optional<int>(SF_FORMAT_WAV) : containerFor(extension);
  if (!container)
  {
    if (extension.empty() || extension == lowerExtension(input))
    {
      if (!encoderAccepts(inputFormat))
        throw UsageError(iplug::CannotWrite(output, "the input's format cannot be written at " + std::to_string(inputFormat.sampleRate) + " Hz"));
      return inputFormat;
    }
    throw UsageError(iplug::CannotWrite(output, "unknown extension " + iplug::QuotedForMessage("." + extension) +
                                           " (wav, flac, aiff, aif, w64, rf64, caf or ogg, or none to keep the input's format)"));
  }

  AudioFormat format = inputFormat;
  // Only the sample encoding bits come from the input. E.g. SF_FORMAT_AIFF | SF_FORMAT_PCM_16
  // written to .flac tries SF_FORMAT_FLAC | SF_FORMAT_PCM_16.
  format.sndfileFormat = *container | (inputFormat.sndfileFormat & SF_FORMAT_SUBMASK);
  if (encoderAccepts(format))
    return format;
  // When the kept encoding is refused, such as a Vorbis input to .wav, Ogg gets Vorbis and every
  // other container 24-bit PCM. Rate and channels then decide the outcome.
  format.sndfileFormat = *container | (*container == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SF_FORMAT_PCM_24);
  if (!encoderAccepts(format))
    throw UsageError(iplug::CannotWrite(output, "the ." + extension + " format does not take " + std::to_string(format.sampleRate) + " Hz audio"));
  return format;
}

} // namespace kl::host

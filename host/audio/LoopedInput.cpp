#include "host/audio/LoopedInput.h"

#include "host/audio/AudioFile.h"
#include "host/audio/TestSignal.h"
#include "host/output/HostError.h"

#include <algorithm>
#include <cmath>

namespace kl::host
{

namespace
{

std::vector<std::vector<double>> deinterleave(const std::vector<double>& interleaved, int channels, int64_t frames)
{
  std::vector<std::vector<double>> planar(static_cast<size_t>(channels), std::vector<double>(static_cast<size_t>(frames)));
  for (int64_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      planar[static_cast<size_t>(c)][static_cast<size_t>(i)] = interleaved[static_cast<size_t>(i * channels + c)];
  return planar;
}

} // namespace

LoopedInput::LoopedInput(const std::filesystem::path& file, double seconds)
{
  if (file.empty())
  {
    mSampleRate = kTestSignalRate;
    const std::vector<double> samples = makeTestSignal(mSampleRate, seconds);
    mChannels = deinterleave(samples, 2, static_cast<int64_t>(samples.size() / 2));
  }
  else
  {
    AudioFileReader reader(file);
    mSampleRate = reader.format().sampleRate;
    const int channels = reader.format().channels;
    const auto wanted = std::min(reader.frames(), static_cast<int64_t>(std::ceil(seconds * mSampleRate)));
    std::vector<double> samples(static_cast<size_t>(wanted * channels));
    const int64_t got = reader.read(samples.data(), wanted);
    if (got <= 0)
      throw UsageError("the input " + file.string() + " holds no audio");
    mChannels = deinterleave(samples, channels, got);
  }
}

void LoopedInput::next(double** outputs, int frames)
{
  const size_t length = mChannels.front().size();
  for (int done = 0; done < frames;)
  {
    const auto chunk = static_cast<int>(std::min<size_t>(static_cast<size_t>(frames - done), length - mPosition));
    for (size_t c = 0; c < mChannels.size(); ++c)
      std::copy_n(mChannels[c].begin() + static_cast<std::ptrdiff_t>(mPosition), chunk, outputs[c] + done);
    done += chunk;
    mPosition = (mPosition + static_cast<size_t>(chunk)) % length;
  }
}

} // namespace kl::host

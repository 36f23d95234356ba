/*
 * Reads up to the given seconds of an input through StreamedInput into one vector per channel. It
 * then hands those vectors out in a loop, with mPosition carrying the read point from one next
 * call to the next.
 */
#include "host/audio/LoopedInput.h"

#include "host/audio/StreamedInput.h"
#include "host/common/HostError.h"
#include "platform/iplug/MessageText.h"

#include <algorithm>

namespace kl::host
{

LoopedInput::LoopedInput(const std::filesystem::path& file, double seconds)
{
  StreamedInput input(file, seconds);
  mSampleRate = input.sampleRate();
  // Sized for the frames StreamedInput announces, and trimmed below if the input ends sooner.
  mChannels.assign(static_cast<size_t>(input.channels()), std::vector<double>(static_cast<size_t>(input.frames())));
  std::vector<double*> outputs(mChannels.size());
  for (int64_t done = 0; done < input.frames();)
  {
    for (size_t c = 0; c < mChannels.size(); ++c)
      outputs[c] = mChannels[c].data() + done;
    // At most kReadFrames at a time, each channel's pointer moved on by the frames read so far.
    const int got = input.next(outputs.data(), static_cast<int>(std::min<int64_t>(kReadFrames, input.frames() - done)));
    if (got == 0)
    {
      if (done == 0)
        throw UsageError("the input " + iplug::PathForMessage(file) + " holds no audio");
      for (auto& channel : mChannels)
        channel.resize(static_cast<size_t>(done));
      break;
    }
    done += got;
  }
}

void LoopedInput::next(double** outputs, int frames)
{
  const size_t length = mChannels.front().size();
  for (int done = 0; done < frames;)
  {
    // Each chunk stops at the end of the held audio or of the request. E.g. length 10, position 8
    // and 5 frames asked copies 2, wraps to 0, then copies 3.
    const auto chunk = static_cast<int>(std::min<size_t>(static_cast<size_t>(frames - done), length - mPosition));
    for (size_t c = 0; c < mChannels.size(); ++c)
      std::copy_n(mChannels[c].begin() + static_cast<std::ptrdiff_t>(mPosition), chunk, outputs[c] + done);
    done += chunk;
    mPosition = (mPosition + static_cast<size_t>(chunk)) % length;
  }
}

} // namespace kl::host

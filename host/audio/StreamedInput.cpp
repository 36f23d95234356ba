/*
 * Picks one source: the built-in test signal when the path is empty, otherwise an audio file. It
 * fixes rate, channels and the frame count to play at construction. next() reads interleaved
 * samples into a reused buffer, splits them into planar outputs and counts down the frames left.
 */
#include "host/audio/StreamedInput.h"

#include "host/audio/LengthInFrames.h"
#include "host/common/HostError.h"
#include "platform/iplug/MessageText.h"

#include <algorithm>

namespace kl::host
{

StreamedInput::StreamedInput(const std::filesystem::path& file, double seconds)
{
  // The test signal is always stereo at kTestSignalRate.
  if (file.empty())
  {
    mTestSignal = std::make_unique<TestSignal>(kTestSignalRate, seconds);
    mSampleRate = kTestSignalRate;
    mChannels = 2;
    mFrames = mTestSignal->frames();
  }
  else
  {
    mFile = std::make_unique<AudioFileReader>(file);
    mSampleRate = mFile->format().sampleRate;
    mChannels = mFile->format().channels;
    // Plays the shorter of the file and the requested length, so a 3-second file asked for 8
    // seconds plays 3 seconds.
    mFrames = std::min(mFile->frames(), lengthInFrames(seconds, mSampleRate));
    if (mFrames <= 0)
      throw UsageError("the input " + iplug::PathForMessage(file) + " holds no audio");
  }
  mLeft = mFrames;
}

int StreamedInput::next(double** outputs, int frames)
{
  // Never asks past the end or for a negative count. With 100 frames left and 512 asked, 100 are
  // read.
  frames = static_cast<int>(std::clamp<int64_t>(frames, 0, mLeft));
  mInterleaved.resize(static_cast<size_t>(frames * mChannels));
  const int64_t got = mFile ? mFile->read(mInterleaved.data(), frames) : mTestSignal->read(mInterleaved.data(), frames);
  // Sample c of frame i sits at i * channels + c in the interleaved buffer.
  for (int64_t i = 0; i < got; ++i)
    for (int c = 0; c < mChannels; ++c)
      outputs[c][i] = mInterleaved[static_cast<size_t>(i * mChannels + c)];
  // A file that holds fewer frames than its header says ends where they end.
  mLeft = got < frames ? 0 : mLeft - got;
  return static_cast<int>(got);
}

} // namespace kl::host

#pragma once

#include "host/audio/AudioFile.h"
#include "host/audio/TestSignal.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace kl::host
{

// The first seconds of an audio file (or of the built-in test signal when no file is named), read
// as they are played.
class StreamedInput
{
public:
  static constexpr int kTestSignalRate = 48000;

  // Throws UsageError when the file cannot be read or holds no frames, or when seconds is less than
  // one whole frame.
  StreamedInput(const std::filesystem::path& file, double seconds);

  int sampleRate() const { return mSampleRate; }
  int channels() const { return mChannels; }
  // The frames to be played, from the start.
  int64_t frames() const { return mFrames; }

  // Copies the next frames into planar buffers of channels() channels; returns how many there
  // were, fewer than asked only at the end.
  int next(double** outputs, int frames);

private:
  std::unique_ptr<AudioFileReader> mFile;
  std::unique_ptr<TestSignal> mTestSignal;
  int mSampleRate = 0;
  int mChannels = 0;
  int64_t mFrames = 0;
  int64_t mLeft = 0;
  std::vector<double> mInterleaved;
};

} // namespace kl::host

#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kl::host
{

// The first seconds of an audio file (or of the built-in test signal when no file is named), held
// in memory and played round and round, block after block.
class LoopedInput
{
public:
  // Throws UsageError when the file cannot be read or holds no frames.
  LoopedInput(const std::filesystem::path& file, double seconds);

  int sampleRate() const { return mSampleRate; }
  int channels() const { return static_cast<int>(mChannels.size()); }
  int64_t frames() const { return static_cast<int64_t>(mChannels.front().size()); }

  // Copies the next frames into planar buffers of channels() channels, wrapping round at the end.
  // Allocates nothing.
  void next(double** outputs, int frames);

private:
  static constexpr int kReadFrames = 4096;

  int mSampleRate = 0;
  std::vector<std::vector<double>> mChannels;
  size_t mPosition = 0;
};

} // namespace kl::host

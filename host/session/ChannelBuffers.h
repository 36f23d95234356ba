/*
 * Owns one vector of doubles per channel, each of the given frame count, and a matching array of
 * their data pointers for a plug-in's process call.
 */
#pragma once

#include <cstddef>
#include <vector>

namespace kl::host
{

// Planar buffers with the pointer array a plug-in takes.
class ChannelBuffers
{
public:
  ChannelBuffers(int channels, int frames)
    : mSamples(static_cast<std::size_t>(channels), std::vector<double>(static_cast<std::size_t>(frames)))
  {
    // The pointers are taken after every channel exists. The outer vector is never resized
    // afterwards, so they stay valid for the object's lifetime.
    for (auto& channel : mSamples)
      mPointers.push_back(channel.data());
  }

  double** pointers() { return mPointers.data(); }
  // No bounds check: c must be below the channel count.
  std::vector<double>& channel(int c) { return mSamples[static_cast<std::size_t>(c)]; }

private:
  std::vector<std::vector<double>> mSamples;
  std::vector<double*> mPointers;
};

} // namespace kl::host

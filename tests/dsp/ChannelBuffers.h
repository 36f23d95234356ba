#pragma once

#include <vector>

namespace kl::test
{

// Owned multi-channel audio in the layout the modules process: an array of channel pointers.
class ChannelBuffers
{
public:
  ChannelBuffers(int channels, int frames, double value = 0.0)
    : mData(channels, std::vector<double>(frames, value)), mPointers(channels)
  {
  }

  // Pointers are taken afresh so a copied or resized set never points into another's data.
  double* const* data()
  {
    for (std::size_t c = 0; c < mData.size(); ++c)
      mPointers[c] = mData[c].data();
    return mPointers.data();
  }
  std::vector<double>& operator[](int channel) { return mData[channel]; }
  int frames() const { return mData.empty() ? 0 : static_cast<int>(mData[0].size()); }

private:
  std::vector<std::vector<double>> mData;
  std::vector<double*> mPointers;
};

} // namespace kl::test

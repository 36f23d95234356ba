/*
 * Test helpers that keep a two-channel signal in two vectors and feed it to eqBand::Process,
 * either all at once or in fixed-size blocks.
 */
#pragma once

#include "dsp/eqBand.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace kl::test
{

// A two-channel signal in the layout Process takes.
struct StereoBuffer
{
  explicit StereoBuffer(int frames) : left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames)) {}

  double** channels()
  {
    pointers[0] = left.data();
    pointers[1] = right.data();
    return pointers;
  }

  void fillSine(double frequency, double rate, double amplitude = 1.0)
  {
    for (std::size_t i = 0; i < left.size(); ++i)
      left[i] = right[i] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
  }

  std::vector<double> left;
  std::vector<double> right;
  // Filled by channels() on each call, so a copied StereoBuffer points at the source's vectors
  // until channels() is called on the copy.
  double* pointers[2] = {};
};

// Runs a buffer through Process in blocks of blockSize frames.
inline void processInBlocks(eqBand& band, StereoBuffer& buffer, int blockSize)
{
  const int total = static_cast<int>(buffer.left.size());
  for (int start = 0; start < total; start += blockSize)
  {
    double* block[] = {buffer.left.data() + start, buffer.right.data() + start};
    // The last block is shorter when the length isn't a multiple of blockSize: 24000 frames in
    // blocks of 512 end with a 448-frame block.
    band.Process(block, std::min(blockSize, total - start));
  }
}

} // namespace kl::test

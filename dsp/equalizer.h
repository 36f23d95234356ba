#pragma once

#include "dsp/eqBand.h"
#include "dsp/filters/StereoSectionChain.h"

#include <memory>
#include <vector>

// The equalizer module: bands in series on the same buffers, at one rate and channel count.
class equalizer
{
public:
  explicit equalizer(int numBands);
  equalizer(const equalizer&) = delete;
  equalizer& operator=(const equalizer&) = delete;

  void addBand();
  // Indices are not checked; callers pass existing positions only.
  void removeBand(int index);
  eqBand* getBand(int index);
  void setSampleRate(int rate);
  void setNumChans(int numChans);
  void process(double* const* inputs, int nFrames);

private:
  // False when the band does not fit in with the bands queued so far.
  bool QueueFixedBand(const eqBand::FixedFilter& band);
  void RunFixedBands(double* const* inputs, int nFrames);

  std::vector<std::unique_ptr<eqBand>> mBands;
  int mSampleRate = 44100;
  int mNumChans = 2;
  // Bands that are fixed filters for the block, waiting to run side by side.
  Dsp::StereoSectionChain mFixedBands;
};

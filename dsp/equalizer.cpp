/*
 * Runs a list of bands in series over the same buffers. Each band gets the equalizer's sample rate
 * and channel count when it is added and whenever either changes. In process, runs of enabled
 * bands that report a fixed filter for the block are queued into one stereo section chain and run
 * together. A band that must run alone first flushes the queue, so the series order holds.
 */
#include "dsp/equalizer.h"

equalizer::equalizer(int numBands)
{
  for (int i = 0; i < numBands; ++i)
    addBand();
}

void equalizer::addBand()
{
  auto band = std::make_unique<eqBand>();
  band->SetSampleRate(mSampleRate);
  band->SetNumChans(mNumChans);
  mBands.push_back(std::move(band));
}

void equalizer::removeBand(int index)
{
  mBands.erase(mBands.begin() + index);
}

eqBand* equalizer::getBand(int index)
{
  return mBands[static_cast<std::size_t>(index)].get();
}

void equalizer::setSampleRate(int rate)
{
  mSampleRate = rate;
  for (auto& band : mBands)
  {
    band->SetSampleRate(rate);
    band->SetNumChans(mNumChans);
  }
}

void equalizer::setNumChans(int numChans)
{
  mNumChans = numChans;
  for (auto& band : mBands)
    band->SetNumChans(numChans);
}

// Consecutive bands that are fixed filters for this block run together; the others run their
// block alone, in their place in the series. Each band's output is the same.
void equalizer::process(double* const* inputs, int nFrames)
{
  for (auto& band : mBands)
  {
    if (!band->IsEnabled())
      continue;
    const auto fixed = band->BeginBlock();
    // A band that does not fit the queue gets one more try after the queue is flushed.
    if (fixed && QueueFixedBand(*fixed))
      continue;
    RunFixedBands(inputs, nFrames);
    if (fixed && QueueFixedBand(*fixed))
      continue;
    band->ProcessBegun(inputs, nFrames);
  }
  // Runs the bands still queued after the last band.
  RunFixedBands(inputs, nFrames);
}

bool equalizer::QueueFixedBand(const eqBand::FixedFilter& band)
{
  return mFixedBands.add(band.channels[0], band.channels[1], band.level);
}

void equalizer::RunFixedBands(double* const* inputs, int nFrames)
{
  if (!mFixedBands.empty())
    mFixedBands.process(inputs[0], inputs[1], nFrames);
}

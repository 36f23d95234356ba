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

void equalizer::process(double* const* inputs, int nFrames)
{
  for (auto& band : mBands)
    if (band->IsEnabled())
      band->Process(inputs, nFrames);
}

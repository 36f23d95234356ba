/*
 * Owning meters make their own measurement and feed it each block; sharing meters feed nothing.
 */
#include "dsp/AutoGainLUFS.h"

AutoGainLUFS::AutoGainLUFS(int mode)
  : mOwned(std::make_unique<LoudnessMeasurement>(mode))
  , mMeasurement(mOwned.get())
{
}

void AutoGainLUFS::ComputeInputLevel(double** channels, int nFrames)
{
  if (mOwned)
    mOwned->Feed(channels, nFrames);
}

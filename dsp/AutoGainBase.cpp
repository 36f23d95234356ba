/*
 * Stores the setting in its atomic first, then passes it to the measuring kind's hook.
 */
#include "dsp/AutoGainBase.h"

void AutoGainBase::SetNumChannels(int n)
{
  mNumChannels.store(n, std::memory_order_relaxed);
  ImplSetNumChannels(n);
}

void AutoGainBase::SetSampleRate(int rate)
{
  mSampleRate.store(rate, std::memory_order_relaxed);
  ImplSetSampleRate(rate);
}

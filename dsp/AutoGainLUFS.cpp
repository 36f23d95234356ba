#include "dsp/AutoGainLUFS.h"

#include <algorithm>
#include <cmath>

AutoGainLUFS::~AutoGainLUFS()
{
  Destroy(mState);
  Destroy(mIncoming.exchange(nullptr));
  Destroy(mRetired.exchange(nullptr));
}

void AutoGainLUFS::Destroy(ebur128_state* state)
{
  if (state)
    ebur128_destroy(&state);
}

ebur128_state* AutoGainLUFS::MakeState() const
{
  const int channels = mNumChannels.load(std::memory_order_relaxed);
  const int rate = mSampleRate.load(std::memory_order_relaxed);
  if (channels < 1 || rate < 1)
    return nullptr;
  ebur128_state* state = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate), mMode);
  if (!state)
    return nullptr;

  // A single channel counts as centre; four channels and layouts beyond six keep the library's roles.
  static const int kMono[] = {EBUR128_CENTER};
  static const int kStereo[] = {EBUR128_LEFT, EBUR128_RIGHT};
  static const int kThree[] = {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER};
  static const int kFive[] = {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_LEFT_SURROUND,
                              EBUR128_RIGHT_SURROUND};
  static const int kSix[] = {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_UNUSED,
                             EBUR128_LEFT_SURROUND, EBUR128_RIGHT_SURROUND};
  const int* roles = nullptr;
  switch (channels)
  {
    case 1: roles = kMono; break;
    case 2: roles = kStereo; break;
    case 3: roles = kThree; break;
    case 5: roles = kFive; break;
    case 6: roles = kSix; break;
    default: break;
  }
  if (roles)
  {
    for (int ch = 0; ch < channels; ++ch)
      ebur128_set_channel(state, static_cast<unsigned>(ch), roles[ch]);
  }
  return state;
}

bool AutoGainLUFS::Matches(const ebur128_state& state) const
{
  return static_cast<int>(state.channels) == mNumChannels.load(std::memory_order_relaxed) &&
         static_cast<long>(state.samplerate) == mSampleRate.load(std::memory_order_relaxed);
}

void AutoGainLUFS::Install(ebur128_state* fresh)
{
  mResetCount.fetch_add(1, std::memory_order_release);
  if (fresh)
  {
    std::unique_lock<std::mutex> lock(mMutex, std::try_to_lock);
    if (lock.owns_lock())
    {
      // A state still waiting was made before this one.
      ebur128_state* waiting = mIncoming.exchange(nullptr, std::memory_order_acq_rel);
      ebur128_state* old = mState;
      mState = fresh;
      lock.unlock();
      Destroy(waiting);
      Destroy(old);
    }
    else
    {
      Destroy(mIncoming.exchange(fresh, std::memory_order_acq_rel));
    }
  }
  Destroy(mRetired.exchange(nullptr, std::memory_order_acq_rel));
}

ebur128_state* AutoGainLUFS::TakeIncomingLocked()
{
  ebur128_state* fresh = mIncoming.exchange(nullptr, std::memory_order_acq_rel);
  if (!fresh)
    return nullptr;
  if (!Matches(*fresh))
    return fresh;
  std::swap(fresh, mState);
  return fresh;
}

void AutoGainLUFS::ImplReset()
{
  Install(MakeState());
}

void AutoGainLUFS::ImplSetSampleRate(int)
{
  Install(MakeState());
}

void AutoGainLUFS::ImplSetNumChannels(int n)
{
  mPendingChannels = std::max(n, 0);
  mPending.assign(static_cast<std::size_t>(kPendingFrames) * mPendingChannels, 0.0);
  mPendingCount = 0;
}

void AutoGainLUFS::ComputeInputLevel(double** channels, int nFrames)
{
  if (nFrames <= 0 || mPendingChannels == 0)
    return;
  const unsigned resets = mResetCount.load(std::memory_order_acquire);
  if (resets != mPendingResetCount)
  {
    mPendingResetCount = resets;
    mPendingCount = 0;
  }
  int done = 0;
  while (done < nFrames)
  {
    const int take = std::min(kPendingFrames - mPendingCount, nFrames - done);
    double* out = mPending.data() + static_cast<std::size_t>(mPendingCount) * mPendingChannels;
    for (int i = done; i < done + take; ++i)
    {
      for (int ch = 0; ch < mPendingChannels; ++ch)
      {
        // A non-finite sample would stick in the weighting filters for good.
        const double x = channels[ch][i];
        *out++ = std::isfinite(x) ? x : 0.0;
      }
    }
    mPendingCount += take;
    done += take;
    if (!HandOverPending() && mPendingCount == kPendingFrames)
      return; // the lock stayed busy and the buffer is full: the rest of the block is lost
  }
}

bool AutoGainLUFS::HandOverPending()
{
  std::unique_lock<std::mutex> lock(mMutex, std::try_to_lock);
  if (!lock.owns_lock())
    return false;
  ebur128_state* replaced = TakeIncomingLocked();
  if (mPendingCount > 0 && mState && Matches(*mState) && static_cast<int>(mState->channels) == mPendingChannels)
    ebur128_add_frames_double(mState, mPending.data(), static_cast<std::size_t>(mPendingCount));
  mPendingCount = 0;
  lock.unlock();
  // Freeing is left to the reader or the next reset, off the audio thread.
  if (replaced)
    Destroy(mRetired.exchange(replaced, std::memory_order_acq_rel));
  return true;
}

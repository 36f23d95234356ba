#include "dsp/AutoGainLUFS.h"

#include <algorithm>
#include <cmath>

AutoGainLUFS::~AutoGainLUFS()
{
  Destroy(mState);
  Destroy(mIncoming.exchange(nullptr));
  for (auto& spare : mSpares)
    Destroy(spare.exchange(nullptr));
  FreeRetired();
}

AutoGainLUFS::Measurement* AutoGainLUFS::Make(int channels, int rate) const
{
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
  return new Measurement{state};
}

void AutoGainLUFS::Destroy(Measurement* measurement)
{
  if (!measurement)
    return;
  ebur128_destroy(&measurement->state);
  delete measurement;
}

bool AutoGainLUFS::Matches(const ebur128_state& state) const
{
  return static_cast<int>(state.channels) == mNumChannels.load(std::memory_order_relaxed) &&
         static_cast<long>(state.samplerate) == mSampleRate.load(std::memory_order_relaxed);
}

void AutoGainLUFS::Retire(Measurement* measurement)
{
  if (!measurement)
    return;
  measurement->next = mRetired.load(std::memory_order_relaxed);
  while (!mRetired.compare_exchange_weak(measurement->next, measurement, std::memory_order_release,
                                         std::memory_order_relaxed))
  {
  }
}

void AutoGainLUFS::FreeRetired()
{
  Measurement* measurement = mRetired.exchange(nullptr, std::memory_order_acquire);
  while (measurement)
  {
    Measurement* next = measurement->next;
    Destroy(measurement);
    measurement = next;
  }
}

void AutoGainLUFS::FillSpare(int channels, int rate)
{
  if (channels < 1 || channels > kMaxSpareChannels)
    return;
  auto& slot = mSpares[static_cast<std::size_t>(channels - 1)];
  // Taken out to be looked at: a spare left in the slot may be put in place and freed meanwhile.
  Measurement* spare = slot.exchange(nullptr, std::memory_order_acq_rel);
  if (!spare || static_cast<long>(spare->state->samplerate) != rate)
  {
    Destroy(spare);
    spare = Make(channels, rate);
  }
  Measurement* empty = nullptr;
  if (!slot.compare_exchange_strong(empty, spare, std::memory_order_acq_rel))
    Destroy(spare);
}

void AutoGainLUFS::PrepareSpares()
{
  FreeRetired();
  const int channels = mNumChannels.load(std::memory_order_relaxed);
  const int rate = mSampleRate.load(std::memory_order_relaxed);
  for (int n = 1; n <= kSwitchableChannels; ++n)
    FillSpare(n, rate);
  FillSpare(channels, rate);
  if (mRestartWaiting.load(std::memory_order_acquire))
  {
    // In place before the audio thread may hand it the frames that waited.
    Install(Make(channels, rate));
    mRestartWaiting.store(false, std::memory_order_release);
  }
}

void AutoGainLUFS::Install(Measurement* fresh)
{
  if (!fresh)
    return;
  std::unique_lock<std::mutex> lock(mMutex, std::try_to_lock);
  if (lock.owns_lock())
  {
    // A state still waiting was made before this one.
    Measurement* waiting = mIncoming.exchange(nullptr, std::memory_order_acq_rel);
    Measurement* old = mState;
    mState = fresh;
    lock.unlock();
    Retire(waiting);
    Retire(old);
  }
  else
  {
    Retire(mIncoming.exchange(fresh, std::memory_order_acq_rel));
  }
}

AutoGainLUFS::Measurement* AutoGainLUFS::TakeIncomingLocked()
{
  Measurement* fresh = mIncoming.exchange(nullptr, std::memory_order_acq_rel);
  if (!fresh || !Matches(*fresh->state))
    return fresh;
  std::swap(fresh, mState);
  return fresh;
}

void AutoGainLUFS::ImplReset()
{
  mResetCount.fetch_add(1, std::memory_order_release);
  const int channels = mNumChannels.load(std::memory_order_relaxed);
  Measurement* fresh = channels >= 1 && channels <= kMaxSpareChannels
                         ? mSpares[static_cast<std::size_t>(channels - 1)].exchange(nullptr, std::memory_order_acq_rel)
                         : nullptr;
  if (fresh && !Matches(*fresh->state))
  {
    Retire(fresh);
    fresh = nullptr;
  }
  if (fresh)
    Install(fresh);
  else
    mRestartWaiting.store(true, std::memory_order_release);
}

void AutoGainLUFS::ImplSetSampleRate(int rate)
{
  ImplReset();
  if (rate == mPreparedRate)
    return;
  // A new rate comes only with a set-up, where allocating is fine.
  mPreparedRate = rate;
  ReservePending(std::max(rate, 1) * kPendingSeconds, mPendingChannels);
  PrepareSpares();
}

void AutoGainLUFS::ImplSetNumChannels(int n)
{
  mPendingChannels = std::max(n, 0);
  mPendingCount = 0;
  ReservePending(mPendingCapacity, mPendingChannels);
}

void AutoGainLUFS::ReservePending(int frames, int channels)
{
  // Room for the widest switchable layout, so that switching between them never allocates.
  const std::size_t size =
    static_cast<std::size_t>(frames) * static_cast<std::size_t>(std::max(channels, kSwitchableChannels));
  if (size > mPendingSize)
  {
    mPending = std::make_unique_for_overwrite<double[]>(size);
    mPendingSize = size;
  }
  mPendingCapacity = frames;
  mPendingCount = 0;
}

void AutoGainLUFS::ComputeInputLevel(double** channels, int nFrames)
{
  if (nFrames <= 0 || mPendingChannels == 0 || mPendingCapacity == 0)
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
    const int take = std::min(mPendingCapacity - mPendingCount, nFrames - done);
    double* out = mPending.get() + static_cast<std::size_t>(mPendingCount) * mPendingChannels;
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
    if (!HandOverPending() && mPendingCount == mPendingCapacity)
      return; // the lock stayed busy and the buffer is full: the rest of the block is lost
  }
}

bool AutoGainLUFS::HandOverPending()
{
  // Frames after a reset wait for its state.
  if (mRestartWaiting.load(std::memory_order_acquire))
    return false;
  std::unique_lock<std::mutex> lock(mMutex, std::try_to_lock);
  if (!lock.owns_lock())
    return false;
  Measurement* replaced = TakeIncomingLocked();
  if (mPendingCount > 0 && mState && Matches(*mState->state) &&
      static_cast<int>(mState->state->channels) == mPendingChannels)
    ebur128_add_frames_double(mState->state, mPending.get(), static_cast<std::size_t>(mPendingCount));
  mPendingCount = 0;
  lock.unlock();
  Retire(replaced);
  return true;
}

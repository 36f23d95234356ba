/*
 * Keeps one libebur128 state in step with the set channel count and rate while the audio thread
 * feeds it without waiting, allocating or freeing. Feed interleaves each block into a buffer
 * reserved at set-up, and HandOverPending pushes that buffer into the state only when a try-lock
 * succeeds. Replacement states come from per-channel spares and go in place through Install, or
 * through the mIncoming slot that the next lock holder takes. Replaced states go onto a lock-free
 * retired list that only non-audio callers free. A restart bumps mResetCount so that Feed drops
 * frames gathered before it; if no spare fits, mRestartWaiting holds frames back until
 * PrepareSpares installs a new state.
 */
#include "dsp/LoudnessMeasurement.h"

#include "dsp/MeasuredSample.h"

#include <algorithm>
#include <cmath>

LoudnessMeasurement::~LoudnessMeasurement()
{
  // Empties every place a state can sit: the current one, the one waiting to be installed, each
  // spare and the retired list.
  Destroy(mState);
  Destroy(mIncoming.exchange(nullptr));
  for (auto& spare : mSpares)
    Destroy(spare.exchange(nullptr));
  FreeRetired();
}

LoudnessMeasurement::State* LoudnessMeasurement::Make(int channels, int rate) const
{
  // Returns null for a non-positive count or rate; callers pass that null on, and Install, Destroy
  // and FillSpare each accept it.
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
  // With six channels the fourth is marked unused, so it adds nothing to the loudness.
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
  auto* made = new State;
  made->state = state;
  return made;
}

void LoudnessMeasurement::Destroy(State* held)
{
  if (!held)
    return;
  ebur128_destroy(&held->state);
  delete held;
}

bool LoudnessMeasurement::Matches(const ebur128_state& state) const
{
  // Lets callers refuse a state made before a set-up change, so it is neither fed nor read.
  return static_cast<int>(state.channels) == mNumChannels.load(std::memory_order_relaxed) &&
         static_cast<long>(state.samplerate) == mSampleRate.load(std::memory_order_relaxed);
}

void LoudnessMeasurement::Retire(State* replaced)
{
  if (!replaced)
    return;
  // Lock-free push: a failed compare_exchange_weak reloads the current head into replaced->next,
  // so each retry links correctly. The release pairs with the acquire in FreeRetired, so the links
  // are visible there.
  replaced->next = mRetired.load(std::memory_order_relaxed);
  while (!mRetired.compare_exchange_weak(replaced->next, replaced, std::memory_order_release,
                                         std::memory_order_relaxed))
  {
  }
}

void LoudnessMeasurement::FreeRetired()
{
  // Detaches the whole list in one exchange, so a Retire running meanwhile starts a new list
  // instead of racing with the frees.
  State* retired = mRetired.exchange(nullptr, std::memory_order_acquire);
  while (retired)
  {
    State* next = retired->next;
    Destroy(retired);
    retired = next;
  }
}

void LoudnessMeasurement::FillSpare(int channels, int rate)
{
  if (channels < 1 || channels > kMaxSpareChannels)
    return;
  auto& slot = mSpares[static_cast<std::size_t>(channels - 1)];
  // Taken out to be looked at: a spare left in the slot may be put in place and freed meanwhile.
  State* spare = slot.exchange(nullptr, std::memory_order_acq_rel);
  // A spare made for another rate is replaced; one of the right rate is kept, so repeated calls
  // allocate nothing.
  if (!spare || static_cast<long>(spare->state->samplerate) != rate)
  {
    Destroy(spare);
    spare = Make(channels, rate);
  }
  State* empty = nullptr;
  // Puts the spare back only into an empty slot; if another caller filled it meanwhile, theirs
  // stays and this one is freed.
  if (!slot.compare_exchange_strong(empty, spare, std::memory_order_acq_rel))
    Destroy(spare);
}

void LoudnessMeasurement::PrepareSpares()
{
  FreeRetired();
  const int channels = mNumChannels.load(std::memory_order_relaxed);
  const int rate = mSampleRate.load(std::memory_order_relaxed);
  // With 6 channels, for example, slots 1, 2 and 6 get spares; with a count of 1 or 2, the last
  // call finds its slot already right and keeps it.
  for (int n = 1; n <= kSwitchableChannels; ++n)
    FillSpare(n, rate);
  FillSpare(channels, rate);
  if (mRestartWaiting.load(std::memory_order_acquire))
  {
    // In place before the audio thread may hand it the frames that waited.
    Install(Make(channels, rate));
    // Cleared only after Install, because HandOverPending checks this flag first. If the lock was
    // busy, the state waits in mIncoming and the next holder puts it in place before adding
    // frames.
    mRestartWaiting.store(false, std::memory_order_release);
  }
}

void LoudnessMeasurement::Install(State* fresh)
{
  if (!fresh)
    return;
  std::unique_lock<std::mutex> lock(mMutex, std::try_to_lock);
  // Only tried, because Restart may call this on the audio thread; retiring after the unlock keeps
  // the lock held just for the swap.
  if (lock.owns_lock())
  {
    // A state still waiting was made before this one.
    State* waiting = mIncoming.exchange(nullptr, std::memory_order_acq_rel);
    State* old = mState;
    mState = fresh;
    lock.unlock();
    Retire(waiting);
    Retire(old);
  }
  else
  {
    // While the lock is busy, fresh waits in mIncoming, and any older waiting state it displaces
    // is retired.
    Retire(mIncoming.exchange(fresh, std::memory_order_acq_rel));
  }
}

LoudnessMeasurement::State* LoudnessMeasurement::TakeIncomingLocked()
{
  State* fresh = mIncoming.exchange(nullptr, std::memory_order_acq_rel);
  // A waiting state made for a set-up that has since changed is returned to be retired rather than
  // put in place; null passes through.
  if (!fresh || !Matches(*fresh->state))
    return fresh;
  std::swap(fresh, mState);
  return fresh;
}

void LoudnessMeasurement::Restart()
{
  // A state that has seen no frame since it was made for this set-up is fresh already.
  if (!mStale.exchange(false, std::memory_order_acq_rel))
    return;
  // Raised before the swap, so Feed drops what it gathered for the old measurement at its next
  // block.
  mResetCount.fetch_add(1, std::memory_order_release);
  const int channels = mNumChannels.load(std::memory_order_relaxed);
  State* fresh = channels >= 1 && channels <= kMaxSpareChannels
                  ? mSpares[static_cast<std::size_t>(channels - 1)].exchange(nullptr, std::memory_order_acq_rel)
                  : nullptr;
  // A spare with the right channel count can still carry an old rate right after a rate change; it
  // is retired and the restart waits.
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

void LoudnessMeasurement::SetSampleRate(int rate)
{
  if (mSampleRate.exchange(rate, std::memory_order_relaxed) != rate)
    mStale.store(true, std::memory_order_release);
  // Runs even for an unchanged rate, but does nothing unless frames were fed or the set-up
  // changed.
  Restart();
  if (rate == mPreparedRate)
    return;
  // A new rate comes only with a set-up, where allocating is fine.
  mPreparedRate = rate;
  // At 48000 Hz this reserves room for 48000 frames, which is 96000 doubles for mono or stereo.
  ReservePending(std::max(rate, 1) * kPendingSeconds, mPendingChannels);
  // After a rate change, Restart found no spare of the new rate and set mRestartWaiting, so this
  // call installs a state made for that rate.
  PrepareSpares();
}

void LoudnessMeasurement::SetNumChannels(int n)
{
  if (mNumChannels.exchange(n, std::memory_order_relaxed) != n)
    mStale.store(true, std::memory_order_release);
  // Only records the count; its state comes with the next restart, and until then Matches makes
  // HandOverPending discard the frames.
  mPendingChannels = std::max(n, 0);
  mPendingCount = 0;
  ReservePending(mPendingCapacity, mPendingChannels);
}

void LoudnessMeasurement::ReservePending(int frames, int channels)
{
  // Room for the widest switchable layout, so that switching between them never allocates.
  const std::size_t size =
    static_cast<std::size_t>(frames) * static_cast<std::size_t>(std::max(channels, kSwitchableChannels));
  // The buffer only grows, so a smaller later request reuses it.
  if (size > mPendingSize)
  {
    mPending = std::make_unique_for_overwrite<double[]>(size);
    mPendingSize = size;
  }
  mPendingCapacity = frames;
  mPendingCount = 0;
}

void LoudnessMeasurement::Feed(double** channels, int nFrames)
{
  if (nFrames <= 0 || mPendingChannels == 0 || mPendingCapacity == 0)
    return;
  // Before any frame can reach the state, so that a restart from now on does its work.
  mStale.store(true, std::memory_order_release);
  const unsigned resets = mResetCount.load(std::memory_order_acquire);
  // A restart came since the last block, so the gathered frames belong to the old measurement.
  if (resets != mPendingResetCount)
  {
    mPendingResetCount = resets;
    mPendingCount = 0;
  }
  int done = 0;
  while (done < nFrames)
  {
    // With capacity 48000, 47900 frames waiting and a 256-frame block, 100 frames fit; if the lock
    // is busy, the other 156 are lost.
    const int take = std::min(mPendingCapacity - mPendingCount, nFrames - done);
    Interleave(channels, done, take, mPending.get() + static_cast<std::size_t>(mPendingCount) * mPendingChannels);
    mPendingCount += take;
    done += take;
    // A failed hand-over with room left means take covered the rest of the block, so the loop ends
    // with those frames waiting.
    if (!HandOverPending() && mPendingCount == mPendingCapacity)
      return; // the lock stayed busy and the buffer is full: the rest of the block is lost
  }
}

void LoudnessMeasurement::Interleave(double** channels, int first, int nFrames, double* out) const
{
  if (mPendingChannels == 2)
  {
    // Stereo, the common case, in one loop that the compiler lays out in vector lanes.
    const double* left = channels[0] + first;
    const double* right = channels[1] + first;
    for (int i = 0; i < nFrames; ++i)
    {
      out[2 * i] = MeasuredSample(left[i]);
      out[2 * i + 1] = MeasuredSample(right[i]);
    }
    return;
  }
  for (int i = first; i < first + nFrames; ++i)
  {
    for (int ch = 0; ch < mPendingChannels; ++ch)
      *out++ = MeasuredSample(channels[ch][i]);
  }
}

bool LoudnessMeasurement::HandOverPending()
{
  // Frames after a restart wait for its state.
  if (mRestartWaiting.load(std::memory_order_acquire))
    return false;
  // Tried, never waited for; a false return leaves the frames waiting for the next block.
  std::unique_lock<std::mutex> lock(mMutex, std::try_to_lock);
  if (!lock.owns_lock())
    return false;
  State* replaced = TakeIncomingLocked();
  // Frames gathered for another channel count or set-up are discarded, yet the call still reports
  // success so that Feed keeps gathering.
  if (mPendingCount > 0 && mState && Matches(*mState->state) &&
      static_cast<int>(mState->state->channels) == mPendingChannels)
  {
    const auto frames = static_cast<std::size_t>(mPendingCount);
    ebur128_add_frames_double(mState->state, mPending.get(), frames);
    mState->frames += frames;
    // The running sums take the same frames, so they stay in step with the state from the moment
    // they are attached.
    if (mState->shortTerm)
      mState->shortTerm->Add(mPending.get(), frames);
  }
  mPendingCount = 0;
  lock.unlock();
  Retire(replaced);
  return true;
}

double LoudnessMeasurement::ReadShortTerm(double noReading)
{
  // Reading first makes spares and any state a waiting restart needs, so the frames the audio
  // thread holds back can flow again.
  PrepareSpares();
  double value = noReading;
  int channels = 0;
  int rate = 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    Retire(TakeIncomingLocked());
    if (mState && Matches(*mState->state))
    {
      const ShortTermEnergy* running = mState->shortTerm.get();
      if (running && running->Ready())
        value = running->Loudness();
      else
        ebur128_loudness_shortterm(mState->state, &value); // untouched without a short-term window
      // Found under the lock but made after it, so the allocation never holds up Feed's try-lock.
      channels = ShortTermEnergyWantedLocked();
      rate = static_cast<int>(mState->state->samplerate);
    }
  }
  FreeRetired();
  if (channels > 0)
    AttachShortTermEnergy(channels, rate);
  return value;
}

void LoudnessMeasurement::FollowShortTerm()
{
  int channels = 0;
  int rate = 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    Retire(TakeIncomingLocked());
    channels = ShortTermEnergyWantedLocked();
    // mState is non-null whenever channels is positive, so the rate is read only then.
    rate = channels > 0 ? static_cast<int>(mState->state->samplerate) : 0;
  }
  FreeRetired();
  if (channels > 0)
    AttachShortTermEnergy(channels, rate);
}

int LoudnessMeasurement::ShortTermEnergyWantedLocked() const
{
  if (!mState || mState->shortTerm || (mMode & EBUR128_MODE_S) != EBUR128_MODE_S)
    return 0;
  const auto channels = static_cast<int>(mState->state->channels);
  return channels <= ShortTermEnergy::kMaxChannels ? channels : 0;
}

void LoudnessMeasurement::AttachShortTermEnergy(int channels, int rate)
{
  // Made outside the lock, which the audio thread only ever tries.
  auto running = std::make_unique<ShortTermEnergy>(channels, rate);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Checked again under the lock: another reader may have replaced the state or given it sums
    // meanwhile, and in that case the unused sums are freed when running goes out of scope.
    if (mState && !mState->shortTerm && static_cast<int>(mState->state->channels) == channels &&
        static_cast<long>(mState->state->samplerate) == rate)
    {
      // A state fed nothing yet lets the sums read at once; otherwise they wait out a window and
      // one second more.
      running->SetStartedWithTheState(mState->frames == 0);
      mState->shortTerm = std::move(running);
    }
  }
}

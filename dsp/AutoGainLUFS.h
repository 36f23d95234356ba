#pragma once

#include "dsp/AutoGainBase.h"

#include <ebur128.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

// A loudness meter on one libebur128 state, made for the current channel count and rate.
//
// The audio thread never waits on the meter's lock, nor allocates or frees: it gathers frames in
// a buffer made at set-up and hands them to the state whenever the lock is free. A reset puts in
// place a spare state made beforehand for the channel count; the state it replaces is freed off
// the audio thread. Spares are made at set-up, by readers and by PrepareSpares. A reset that finds
// no spare keeps the frames that follow waiting until PrepareSpares makes its state. Frames still
// gathered when a reset comes belong to the old measurement and are dropped.
class AutoGainLUFS : public AutoGainBase
{
public:
  // Highest channel count that has a spare state ready besides the current one.
  static constexpr int kSwitchableChannels = 2;
  // The waiting buffer holds this much audio at the meter's rate.
  static constexpr int kPendingSeconds = 1;

  // Never on the audio thread: frees replaced states, makes the spares for one channel, two
  // channels and the current count, and the state of a reset that found no spare.
  void PrepareSpares();

  // Frames that can wait for the lock; past that the audio thread drops frames until it gets it.
  int GetPendingCapacity() const { return mPendingCapacity; }

protected:
  explicit AutoGainLUFS(int mode) : mMode(mode) {}
  ~AutoGainLUFS();

  void ComputeInputLevel(double** channels, int nFrames) override;
  void ImplSetSampleRate(int rate) override;
  void ImplReset() override;
  void ImplSetNumChannels(int n) override;

  // Runs read on the current state under the meter's lock; noState when there is none.
  template <typename Read>
  double ReadState(double noState, Read read)
  {
    PrepareSpares();
    double value = noState;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      Retire(TakeIncomingLocked());
      if (mState && Matches(*mState->state))
        value = read(*mState->state);
    }
    FreeRetired();
    return value;
  }

  // libebur128 mode bits of the kind.
  const int mMode;

private:
  // One state; the link chains replaced states until they are freed.
  struct Measurement
  {
    ebur128_state* state = nullptr;
    Measurement* next = nullptr;
  };
  static constexpr int kMaxSpareChannels = 8;

  Measurement* Make(int channels, int rate) const;
  static void Destroy(Measurement* measurement);
  // Whether state was made for the current channel count and rate.
  bool Matches(const ebur128_state& state) const;
  void FillSpare(int channels, int rate);
  // Puts fresh in place now if the lock is free, else leaves it for the next lock holder.
  void Install(Measurement* fresh);
  // Under the lock: puts a waiting fresh state in place; returns the state to retire.
  Measurement* TakeIncomingLocked();
  // Hands a replaced state over to be freed off the audio thread; never waits or frees.
  void Retire(Measurement* measurement);
  void FreeRetired();
  void ReservePending(int frames, int channels);
  bool HandOverPending();

  Measurement* mState = nullptr; // guarded by mMutex
  std::atomic<Measurement*> mIncoming{nullptr};
  std::atomic<Measurement*> mRetired{nullptr};
  std::array<std::atomic<Measurement*>, kMaxSpareChannels> mSpares{};
  std::atomic<bool> mRestartWaiting{false};
  std::atomic<unsigned> mResetCount{0};
  // Rate the waiting buffer and the spares were last made for; set-up only.
  int mPreparedRate = 0;

  // Audio-thread side: interleaved frames not yet handed to the state.
  std::unique_ptr<double[]> mPending;
  std::size_t mPendingSize = 0;
  int mPendingCapacity = 0;
  int mPendingChannels = 0;
  int mPendingCount = 0;
  unsigned mPendingResetCount = 0;
};

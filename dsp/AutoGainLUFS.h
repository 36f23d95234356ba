#pragma once

#include "dsp/AutoGainBase.h"

#include <ebur128.h>

#include <atomic>
#include <mutex>
#include <vector>

// A loudness meter on one libebur128 state, made for the current channel count and rate.
//
// The audio thread never waits on the meter's lock: it gathers frames in a buffer made at set-up
// and hands them to the state whenever the lock is free. A reset makes its fresh state before
// touching the lock and, when the lock is busy, leaves it for the next holder to put in place.
// States replaced by the audio thread are freed by the next reader or reset. Frames still
// gathered when a reset comes belong to the old measurement and are dropped.
class AutoGainLUFS : public AutoGainBase
{
public:
  // Frames gathered while the lock is busy; past that the audio thread drops frames until it
  // gets the lock.
  static constexpr int kPendingFrames = 8192;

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
    double value = noState;
    ebur128_state* replaced = nullptr;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      replaced = TakeIncomingLocked();
      if (mState && Matches(*mState))
        value = read(*mState);
    }
    Destroy(replaced);
    Destroy(mRetired.exchange(nullptr, std::memory_order_acq_rel));
    return value;
  }

  // libebur128 mode bits of the kind.
  const int mMode;

private:
  ebur128_state* MakeState() const;
  // Whether state was made for the current channel count and rate.
  bool Matches(const ebur128_state& state) const;
  // Puts fresh in place now if the lock is free, else leaves it for the next lock holder.
  void Install(ebur128_state* fresh);
  // Under the lock: puts a waiting fresh state in place; returns the state to free.
  ebur128_state* TakeIncomingLocked();
  void ResizePending(int channels);
  bool HandOverPending();
  static void Destroy(ebur128_state* state);

  ebur128_state* mState = nullptr; // guarded by mMutex
  std::atomic<ebur128_state*> mIncoming{nullptr};
  std::atomic<ebur128_state*> mRetired{nullptr};
  std::atomic<unsigned> mResetCount{0};

  // Audio-thread side: interleaved frames not yet handed to the state.
  std::vector<double> mPending;
  int mPendingChannels = 0;
  int mPendingCount = 0;
  unsigned mPendingResetCount = 0;
};

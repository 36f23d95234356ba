#pragma once

#include "dsp/ShortTermEnergy.h"

#include <ebur128.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// One libebur128 state, made for the current channel count and rate, that one or more loudness
// meters read.
//
// Threads: Feed runs on the audio thread and never waits, allocates or frees: it gathers frames in
// a buffer made at set-up and hands them to the state whenever the lock is free. SetNumChannels
// and SetSampleRate belong to the processing set-up and never run beside Feed. Restart and Read
// may run on any thread at any time.
//
// A restart puts in place a spare state made beforehand for the channel count; the state it
// replaces is freed off the audio thread. Spares are made at set-up, by readers and by
// PrepareSpares. A restart that finds no spare keeps the frames that follow waiting until
// PrepareSpares makes its state. Frames still gathered when a restart comes belong to the old
// measurement and are dropped. A restart of a measurement that nothing was fed to since the last
// one changes nothing, so meters that share a measurement may each restart it.
class LoudnessMeasurement
{
public:
  // Highest channel count that has a spare state ready besides the current one.
  static constexpr int kSwitchableChannels = 2;
  // The waiting buffer holds this much audio at the measurement's rate.
  static constexpr int kPendingSeconds = 1;

  // mode: the libebur128 mode bits of the state.
  explicit LoudnessMeasurement(int mode) : mMode(mode) {}
  ~LoudnessMeasurement();
  LoudnessMeasurement(const LoudnessMeasurement&) = delete;
  LoudnessMeasurement& operator=(const LoudnessMeasurement&) = delete;

  // Channel count of the state that the next restart makes.
  void SetNumChannels(int n);
  // Rate in Hz of the audio fed; starts the measurement anew for it.
  void SetSampleRate(int rate);
  // Starts the measurement anew.
  void Restart();
  // Measures one block: channels[0..n-1] with nFrames samples each, n as set by SetNumChannels.
  void Feed(double** channels, int nFrames);

  // Never on the audio thread: frees replaced states, makes the spares for one channel, two
  // channels and the current count, and the state of a restart that found no spare.
  void PrepareSpares();

  // Frames that can wait for the lock; past that the audio thread drops frames until it gets it.
  int GetPendingCapacity() const { return mPendingCapacity; }

  // Runs read on the current state under the lock; noState when there is none.
  template <typename Reader>
  double Read(double noState, Reader read)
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

  // The short-term loudness in LUFS; noReading without a state or when the mode has no
  // short-term window. Read from running sums once the state has them: the first reading of a
  // state makes them, and the audio thread feeds them with the state from then on.
  double ReadShortTerm(double noReading);
  // Never on the audio thread: makes the running sums of the state measuring now, if its mode has
  // a short-term window and it has none yet.
  void FollowShortTerm();

protected:
  // Guards the state; feeding only ever tries it.
  std::mutex mMutex;

private:
  // One state; the link chains replaced states until they are freed.
  struct State
  {
    ebur128_state* state = nullptr;
    State* next = nullptr;
    // Frames the state was fed, and the running sums that follow them once a reading made them.
    std::uint64_t frames = 0;
    std::unique_ptr<ShortTermEnergy> shortTerm;
  };
  static constexpr int kMaxSpareChannels = 8;

  State* Make(int channels, int rate) const;
  static void Destroy(State* state);
  // Whether state was made for the current channel count and rate.
  bool Matches(const ebur128_state& state) const;
  void FillSpare(int channels, int rate);
  // Puts fresh in place now if the lock is free, else leaves it for the next lock holder.
  void Install(State* fresh);
  // Under the lock: puts a waiting fresh state in place; returns the state to retire.
  State* TakeIncomingLocked();
  // Hands a replaced state over to be freed off the audio thread; never waits or frees.
  void Retire(State* state);
  void FreeRetired();
  // Under the lock: the channel count of the state measuring when it needs running sums, else 0.
  int ShortTermEnergyWantedLocked() const;
  // Gives the running sums made for channels and rate to the state measuring, if it still is.
  void AttachShortTermEnergy(int channels, int rate);
  void ReservePending(int frames, int channels);
  bool HandOverPending();
  // Frames first..first+nFrames-1 of the channels, interleaved into out, as MeasuredSample has
  // them.
  void Interleave(double** channels, int first, int nFrames, double* out) const;

  const int mMode;
  std::atomic<int> mNumChannels{0};
  std::atomic<int> mSampleRate{0};
  // Whether the state may hold frames or was made for another set-up, so a restart has work to do.
  std::atomic<bool> mStale{true};

  State* mState = nullptr; // guarded by mMutex
  std::atomic<State*> mIncoming{nullptr};
  std::atomic<State*> mRetired{nullptr};
  std::array<std::atomic<State*>, kMaxSpareChannels> mSpares{};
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

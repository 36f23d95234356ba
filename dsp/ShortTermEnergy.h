#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// The short-term loudness (the last 3 s) of one or two channels, as libebur128 reads it, from
// running sums: libebur128 sums the whole window again for every reading, this sums at most one
// block of 100 ms and thirty block totals. The input is K-weighted with libebur128's own filter,
// so the readings agree with it to about 1e-13 LU.
//
// Fed alongside a libebur128 state, it reads as that state does once it has seen every frame the
// state holds in its window: at once when both started together, otherwise after the window and
// one second more, for the filters to forget how they started.
class ShortTermEnergy
{
public:
  // Mono is measured as the centre speaker, stereo as left and right: each channel weighs 1.
  static constexpr int kMaxChannels = 2;

  // Zeroed here, so that feeding it later touches no fresh memory.
  ShortTermEnergy(int channels, int rate);

  // Whether the state it follows had not been fed yet when this was first fed.
  void SetStartedWithTheState(bool started);

  // Measures frames interleaved frames of the channel count. Never allocates.
  void Add(const double* interleaved, std::size_t frames);
  // Whether Loudness reads what libebur128 reads.
  bool Ready() const;
  // LUFS over the window; minus infinity for silence.
  double Loudness() const;

private:
  static constexpr int kBlocks = 30;
  static constexpr int kOrder = 4;

  double Weighted(int channel, double x);
  double WindowEnergy() const;

  int mChannels;
  int mRate;
  std::size_t mBlockFrames;
  std::size_t mWindowFrames;
  std::array<double, kOrder + 1> mB{};
  std::array<double, kOrder + 1> mA{};
  std::array<std::array<double, kOrder + 1>, kMaxChannels> mState{};
  // Frames fed before the window holds only what libebur128's window holds.
  std::uint64_t mSettleFrames;
  std::uint64_t mFed = 0;
  // Each frame's energy, the window's worth, oldest overwritten first.
  std::unique_ptr<double[]> mEnergies;
  std::size_t mWrite = 0;
  // Totals of the window's blocks; the one being written holds only its new frames.
  std::array<double, kBlocks> mBlockTotals{};
};

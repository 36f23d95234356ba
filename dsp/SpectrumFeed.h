#pragma once

#include "dsp/KissFft.h"

#include <atomic>
#include <vector>

// Spectrum of the signal at the equalizer's slot, for the analyzer: frames are mixed to mono,
// windowed into a ring and turned into magnitudes in dB each time the ring is full.
//
// Threads: Feed runs on the audio thread; Reset belongs to the processing set-up and never runs
// beside Feed. One user-interface thread reads. Rings and magnitudes travel together through three
// slots, so neither side waits and the reader only ever sees arrays that a transform has finished.
// A full ring is transformed on the audio thread when a read came since the last hand-over; one
// that nobody has asked for yet travels untransformed and the reader transforms it when it takes
// it, so a feed that no one reads (no editor open) runs no transform, and what a read returns is
// the same either way.
class SpectrumFeed
{
public:
  static constexpr int kFFTSize = 16384;
  static constexpr int kNumMagnitudes = kFFTSize / 2;

  SpectrumFeed();
  ~SpectrumFeed();
  SpectrumFeed(const SpectrumFeed&) = delete;
  SpectrumFeed& operator=(const SpectrumFeed&) = delete;

  // Clears the ring and the transform output; the write position and the magnitudes stay.
  void Reset();

  // Feeds nFrames frames of channels 0..nChans-1, in order; the ring is handed over when a frame
  // arrives with it full.
  void Feed(double** channels, int nChans, int nFrames);

  // User-interface thread: kNumMagnitudes values in dB of bins 0..kNumMagnitudes-1 from the
  // latest full ring (minus infinity before the first). Valid until the next call.
  const double* GetSpectrumMagnitudes();
  // The side spectrum handed to the analyzer beside the input: nothing measures it, so it
  // stays at minus infinity.
  const double* GetSideMagnitudes() const { return mSideMagnitudes.data(); }

  // Writes magnitudes 0..kNumMagnitudes-1 in dB of the transform bins.
  static void ComputeSpectrumMagnitude(const kiss_fft_cpx* bins, double* magnitudes);

private:
  // A real-input transform and its output: each thread that transforms has its own.
  struct Transformer
  {
    Transformer();
    ~Transformer();
    Transformer(const Transformer&) = delete;
    Transformer& operator=(const Transformer&) = delete;
    // Writes the magnitudes of a ring of kFFTSize windowed samples.
    void Run(const double* ring, double* magnitudes);

    kiss_fftr_cfg config = nullptr;
    std::vector<kiss_fft_cpx> output;
  };

  void VecBuildBlackmanHarrisWindow();
  void HandOver();
  double* Ring(int slot) { return mFFTInput.data() + slot * kFFTSize; }
  double* MagnitudeBuffer(int slot) { return mSpectrumMagnitudes.data() + slot * kNumMagnitudes; }

  // Three slots of a ring (real samples: a real-input transform gives bins 0..kFFTSize/2) and
  // its magnitudes.
  std::vector<double> mFFTInput;
  std::vector<double> mSpectrumMagnitudes;
  std::vector<double> mWindow;
  int mFFTWritePos = 0;

  // The audio thread fills its own slot, then swaps it with the hand-over slot; the reader swaps
  // its own with the hand-over slot when that holds a newer one.
  Transformer mAudioTransform;
  int mWriteSlot = 0;
  std::atomic<int> mHandOver{1};
  Transformer mReaderTransform;
  int mReadSlot = 2;
  // Set by every read, taken by every hand-over.
  std::atomic<bool> mReadSinceHandOver{false};

  std::vector<double> mSideMagnitudes;
};

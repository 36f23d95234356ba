#pragma once

#include "dsp/KissFft.h"

#include <atomic>
#include <vector>

// Spectrum of the signal at the equalizer's slot, for the analyzer: frames are mixed to mono,
// windowed into a ring and turned into magnitudes in dB each time the ring is full.
//
// Threads: Feed runs on the audio thread; Reset belongs to the processing set-up and never runs
// beside Feed. One user-interface thread reads. The magnitudes travel through three buffers, so
// neither side waits and the reader only ever sees arrays that a transform has finished.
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

  // Feeds nFrames frames of channels 0..nChans-1, in order; the transform runs when a frame
  // arrives with the ring full.
  void Feed(double** channels, int nChans, int nFrames);

  // User-interface thread: kNumMagnitudes values in dB of bins 0..kNumMagnitudes-1 from the
  // latest finished transform (minus infinity before the first). Valid until the next call.
  const double* GetSpectrumMagnitudes();
  // The side spectrum handed to the analyzer beside the input: nothing measures it, so it
  // stays at minus infinity.
  const double* GetSideMagnitudes() const { return mSideMagnitudes.data(); }

  // Writes magnitudes 0..kNumMagnitudes-1 in dB of the transform bins.
  static void ComputeSpectrumMagnitude(const kiss_fft_cpx* bins, double* magnitudes);

private:
  void VecBuildBlackmanHarrisWindow();
  void Transform();
  double* MagnitudeBuffer(int index) { return mSpectrumMagnitudes.data() + index * kNumMagnitudes; }

  // The ring holds real samples: a real-input transform gives bins 0..kFFTSize/2.
  kiss_fftr_cfg mFFTConfig = nullptr;
  std::vector<double> mFFTInput;
  std::vector<kiss_fft_cpx> mFFTOutput;
  int mFFTWritePos = 0;
  std::vector<double> mWindow;

  // Three magnitude buffers: the audio thread writes its own, then swaps it with the hand-over
  // slot; the reader swaps its own with the hand-over slot when that holds a newer array.
  std::vector<double> mSpectrumMagnitudes;
  int mWriteBuffer = 0;
  std::atomic<int> mHandOver{1};
  int mReadBuffer = 2;

  std::vector<double> mSideMagnitudes;
};

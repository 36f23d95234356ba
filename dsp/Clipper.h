#pragma once

#include <atomic>

// Input gain followed by a tanh (soft) or hard clip at full scale.
// Settings may arrive from the user-interface thread and the read-outs are read there,
// so both sides share them through relaxed atomics; process() samples each once per block.
class Clipper
{
public:
  void setGain(double db);
  void setSoftClip(bool soft) { mSoftClip.store(soft, std::memory_order_relaxed); }
  void setNumChans(int chans) { mNumChans = chans; }

  void process(double* const* channels, int frames);

  double getGainReductionDb() const;
  double getInputLevelDb() const;

private:
  std::atomic<double> mGain{1.0};
  std::atomic<bool> mSoftClip{true}; // the plug-in's soft-clip parameter starts on
  std::atomic<double> mGainReduction{1.0};
  int mNumChans = 1;
  std::atomic<double> mInputPeak{0.0};
};

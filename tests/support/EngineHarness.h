/*
 * Drives a KestroLumenfold instance from tests as a host would. The constructor calls
 * HostInitialize and then HostSetupProcessing, after which set, setTempo and setOrder change the
 * plug-in and process feeds it audio. The free helpers make a test tone, find the largest absolute
 * sample and convert ratios to decibels for level checks.
 */
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/iplug/MakePlug.h"
#include "plugin/KestroLumenfold.h"

namespace kl::test
{

// One plug-in instance driven the way a host drives it: initialised, set up, fed with blocks.
class EngineHarness
{
public:
  using Channels = std::vector<std::vector<double>>;

  explicit EngineHarness(double sampleRate = 48000.0, int blockSize = 512, int channels = 2,
                         const char* hostName = "Reaper")
    : mPlug(static_cast<KestroLumenfold*>(iplug::MakePlug(iplug::InstanceInfo{})))
  {
    mPlug->HostInitialize(hostName);
    mPlug->HostSetupProcessing(sampleRate, blockSize, channels, channels);
  }

  KestroLumenfold& plug() { return *mPlug; }
  KestroLumenfold* operator->() { return mPlug.get(); }

  // Automation in the parameter's own units.
  void set(int paramIdx, double value)
  {
    // The host entry point takes values from 0 to 1, so the plain value goes through the
    // parameter's own mapping first.
    mPlug->HostSetParameterNormalized(paramIdx, mPlug->GetParam(paramIdx)->ToNormalized(value));
  }
  double value(int paramIdx) const { return mPlug->GetParam(paramIdx)->Value(); }

  void setTempo(double bpm)
  {
    iplug::ITimeInfo time;
    time.mTempo = bpm;
    mPlug->HostSetTimeInfo(time);
  }

  void setOrder(EModule a, EModule b, EModule c, EModule d)
  {
    mPlug->SetModuleOrder({a, b, c, d});
  }

  // Runs the whole signal through in host blocks of blockSize frames.
  Channels process(const Channels& input, int blockSize = 512)
  {
    // The output has the input's shape, filled with zeros; an empty input gives no channels and no
    // processing.
    Channels output(input.size(), std::vector<double>(input.empty() ? 0 : input[0].size(), 0.0));
    const int frames = output.empty() ? 0 : static_cast<int>(output[0].size());
    std::vector<double*> in(input.size());
    std::vector<double*> out(output.size());
    // Example: 1000 frames in blocks of 512 call HostProcess twice, first with 512 frames and then
    // with 488.
    for (int offset = 0; offset < frames; offset += blockSize)
    {
      for (std::size_t c = 0; c < input.size(); ++c)
      {
        // The host interface takes non-const pointers, but the input buffers are only read from.
        in[c] = const_cast<double*>(input[c].data()) + offset;
        out[c] = output[c].data() + offset;
      }
      mPlug->HostProcess(in.data(), out.data(), std::min(blockSize, frames - offset));
    }
    return output;
  }

private:
  std::unique_ptr<KestroLumenfold> mPlug;
};

inline std::vector<double> sine(double frequency, double sampleRate, int frames, double amplitude = 0.5)
{
  std::vector<double> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[static_cast<std::size_t>(i)] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate);
  return samples;
}

inline double peak(const std::vector<double>& samples, std::size_t from = 0)
{
  double largest = 0.0;
  // A later start lets a test skip an onset transient when it measures a level.
  for (std::size_t i = from; i < samples.size(); ++i)
    largest = std::max(largest, std::abs(samples[i]));
  return largest;
}

// Example: a ratio of 0.5 gives about -6.02 dB, and a ratio of 0 gives negative infinity.
inline double decibels(double ratio) { return 20.0 * std::log10(ratio); }

} // namespace kl::test

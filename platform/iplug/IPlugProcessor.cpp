/*
 * Sets a processor's channel limits from the configured layouts and keeps what the host reports in
 * separate relaxed atomics. Each value is read whole, but values written together (as by
 * SetTimeInfo) may be seen by another thread partly old and partly new.
 */
#include "platform/iplug/IPlugProcessor.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

namespace iplug
{

namespace
{
// The widest input and output counts of a layout list such as "1-1 2-2".
void WidestLayout(const char* channelIO, int& maxInputs, int& maxOutputs)
{
  std::istringstream layouts(channelIO ? channelIO : "");
  std::string layout;
  while (layouts >> layout)
  {
    int inputs = 0;
    int outputs = 0;
    char dash = 0;
    std::istringstream counts(layout);
    // A token that does not parse as number, dash, number is skipped, and a null or empty list
    // leaves both counts at 0. For "1-2 2-1" the widest are 2 in and 2 out, though no single
    // layout has both.
    if (counts >> inputs >> dash >> outputs && dash == '-')
    {
      maxInputs = std::max(maxInputs, inputs);
      maxOutputs = std::max(maxOutputs, outputs);
    }
  }
}
} // namespace

IPlugProcessor::IPlugProcessor(const Config& config)
: mLatency(config.latency)
{
  WidestLayout(config.channelIOStr, mMaxInputs, mMaxOutputs);
}

void IPlugProcessor::ProcessBlock(sample** inputs, sample** outputs, int nFrames)
{
  const int nInputs = NInChansConnected();
  const int nOutputs = MaxNChannels(kOutput);
  // A negative frame count copies and clears nothing.
  const auto bytes = static_cast<std::size_t>(std::max(nFrames, 0)) * sizeof(sample);
  for (int c = 0; c < nOutputs; ++c)
  {
    if (!outputs[c])
      continue;
    // Every output buffer of the widest layout is filled, connected or not. memmove rather than
    // memcpy keeps an output that shares its buffer with its input correct.
    if (c < nInputs && c < NOutChansConnected() && inputs[c])
      std::memmove(outputs[c], inputs[c], bytes);
    else
      std::memset(outputs[c], 0, bytes);
  }
}

void IPlugProcessor::OnReset() {}

int IPlugProcessor::NChannelsConnected(ERoute direction) const
{
  return (direction == kInput ? mInputsConnected : mOutputsConnected).load(std::memory_order_relaxed);
}

void IPlugProcessor::SetChannelConnections(int nInputs, int nOutputs)
{
  // With a widest layout of 2 outputs, a host asking for 8 gets 2 and one asking for -1 gets 0.
  mInputsConnected.store(std::clamp(nInputs, 0, mMaxInputs), std::memory_order_relaxed);
  mOutputsConnected.store(std::clamp(nOutputs, 0, mMaxOutputs), std::memory_order_relaxed);
}

void IPlugProcessor::SetTimeInfo(const ITimeInfo& timeInfo)
{
  mTempo.store(timeInfo.mTempo, std::memory_order_relaxed);
  mSamplePos.store(timeInfo.mSamplePos, std::memory_order_relaxed);
  mTransportIsRunning.store(timeInfo.mTransportIsRunning, std::memory_order_relaxed);
}

} // namespace iplug

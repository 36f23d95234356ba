/*
 * Implements IHostedPlugin over IPlugAPIBase and IPlugProcessor, mostly by forwarding. The setup
 * calls fix rate, block size and channels. HostProcess then feeds audio in block-size slices
 * through private input copies and scratch outputs. Automation goes through
 * SetParameterValueFromHost, so HostTimerTick later pushes it to an open editor. Saved state is
 * the serialised plug-in state followed by a 32-bit bypass flag.
 */
#include "platform/iplug/IPlugHeadless.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace iplug
{

IPlugHeadless::IPlugHeadless(const InstanceInfo& info, const Config& config)
: IPlugAPIBase(config)
, IPlugProcessor(config)
, mInstanceInfo(info)
, mInputBuffers(static_cast<std::size_t>(MaxNChannels(kInput)))
, mScratchOutputs(static_cast<std::size_t>(MaxNChannels(kOutput)))
, mInputPointers(mInputBuffers.size())
, mOutputPointers(mScratchOutputs.size())
{
  // Sized to the processor's current block size until HostSetupProcessing changes it.
  AllocateBuffers(GetBlockSize());
}

void IPlugHeadless::AllocateBuffers(int maxBlockSize)
{
  mBufferFrames = maxBlockSize;
  const auto frames = static_cast<std::size_t>(maxBlockSize);
  for (auto& buffer : mInputBuffers)
    buffer.assign(frames, 0.0);
  for (auto& buffer : mScratchOutputs)
    buffer.assign(frames, 0.0);
}

void IPlugHeadless::HostInitialize(const char* hostName)
{
  SetHost(hostName);
  OnParamReset(kReset);
}

void IPlugHeadless::HostSetupProcessing(double sampleRate, int maxBlockSize, int inputChannels, int outputChannels)
{
  // A non-finite or non-positive rate, or a block size of zero or less, keeps the previous
  // setting; the channels and the reset run either way.
  if (std::isfinite(sampleRate) && sampleRate > 0.0)
    SetSampleRate(sampleRate);
  if (maxBlockSize > 0)
  {
    SetBlockSize(maxBlockSize);
    AllocateBuffers(maxBlockSize);
  }
  SetChannelConnections(inputChannels, outputChannels);
  OnReset();
}

void IPlugHeadless::HostSetConnectedChannels(int inputChannels, int outputChannels)
{
  SetChannelConnections(inputChannels, outputChannels);
}

void IPlugHeadless::HostSetTimeInfo(const ITimeInfo& timeInfo)
{
  SetTimeInfo(timeInfo);
}

void IPlugHeadless::HostProcess(double** inputs, double** outputs, int nFrames)
{
  const int nInputs = NInChansConnected();
  const int nOutputs = NOutChansConnected();
  // A host that hands more frames than it announced is served in announced-size slices.
  for (int offset = 0; offset < nFrames; offset += mBufferFrames)
  {
    const int frames = std::min(mBufferFrames, nFrames - offset);
    const auto bytes = static_cast<std::size_t>(frames) * sizeof(sample);
    for (std::size_t c = 0; c < mInputBuffers.size(); ++c)
    {
      sample* copy = mInputBuffers[c].data();
      const sample* source = static_cast<int>(c) < nInputs && inputs ? inputs[c] : nullptr;
      if (source)
        std::memcpy(copy, source + offset, bytes);
      else
        std::memset(copy, 0, bytes);
      mInputPointers[c] = copy;
    }
    for (std::size_t c = 0; c < mScratchOutputs.size(); ++c)
    {
      sample* destination = static_cast<int>(c) < nOutputs && outputs ? outputs[c] : nullptr;
      // Connected outputs are written in place at the slice offset; the other channels go to
      // scratch and are dropped.
      mOutputPointers[c] = destination ? destination + offset : mScratchOutputs[c].data();
    }
    ProcessBlock(mInputPointers.data(), mOutputPointers.data(), frames);
  }
}

const Config& IPlugHeadless::HostGetConfig() const
{
  return GetConfig();
}

int IPlugHeadless::HostNumParams() const
{
  return NParams();
}

const IParam* IPlugHeadless::HostGetParam(int paramIdx) const
{
  return GetParam(paramIdx);
}

void IPlugHeadless::HostSetParameterNormalized(int paramIdx, double normalizedValue)
{
  SetParameterValueFromHost(paramIdx, normalizedValue);
}

double IPlugHeadless::HostGetParameterNormalized(int paramIdx) const
{
  const IParam* param = GetParam(paramIdx);
  // An unknown index reads as 0.
  return param ? param->GetNormalized() : 0.0;
}

int IPlugHeadless::HostGetLatency() const
{
  return GetLatency();
}

int IPlugHeadless::HostGetTailSize() const
{
  return GetTailSize();
}

int IPlugHeadless::HostGetOversampling() const
{
  return GetOversampling();
}

bool IPlugHeadless::HostGetState(std::vector<uint8_t>& state)
{
  IByteChunk chunk;
  if (!SerializeState(chunk))
    return false;
  const int32_t bypassed = GetBypassed() ? 1 : 0;
  // Appended after the serialised state; HostSetState reads it back from the end position.
  chunk.Put(&bypassed);
  state.assign(chunk.GetData(), chunk.GetData() + chunk.Size());
  return true;
}

bool IPlugHeadless::HostSetState(const uint8_t* data, int size)
{
  if (!data || size < 0)
    return false;
  IByteChunk chunk;
  chunk.PutBytes(data, size);
  // A negative end position means the state could not be read; otherwise the bypass trailer starts
  // there.
  const int endPos = UnserializeState(chunk, 0);
  if (endPos < 0)
    return false;
  // States saved by another format have no bypass trailer; the switch then stays as it is.
  int32_t bypassed = 0;
  if (chunk.Get(&bypassed, endPos) >= 0)
    mBypassed.store(bypassed != 0, std::memory_order_relaxed);
  return true;
}

void IPlugHeadless::HostTimerTick()
{
  OnTimer();
}

bool IPlugHeadless::HostSendMessageFromUI(int msgTag, int ctrlTag, int dataSize, const void* data)
{
  // Returns OnMessage's answer, which SendArbitraryMsgFromUI drops.
  return OnMessage(msgTag, ctrlTag, dataSize, data);
}

} // namespace iplug

/*
 * Drives a hosted plug-in block by block. process() stamps each block with its sample position,
 * runs it, then fires the plug-in's timer as many times as the audio processed so far calls for.
 * setupProcessing() must come before process() for any ticks to fire, since it sets the rate they
 * are counted against.
 */
#include "host/session/HostSession.h"

#include "host/common/HostError.h"

#include <cmath>

namespace kl::host
{

HostSession::HostSession(iplug::IHostedPlugin& plugin)
  : mPlugin(plugin)
{
  // The transport stays running; only the sample position changes between blocks.
  mTimeInfo.mTransportIsRunning = true;
}

void HostSession::initialise()
{
  mPlugin.HostInitialize(kHostName);
}

void HostSession::setupProcessing(double sampleRate, int maxBlockSize, int channels)
{
  mSampleRate = sampleRate;
  mPlugin.HostSetupProcessing(sampleRate, maxBlockSize, channels, channels);
}

void HostSession::process(double** inputs, double** outputs, int frames)
{
  // The position of a block's first frame is the number of frames processed before it.
  mTimeInfo.mSamplePos = static_cast<double>(mFramesProcessed);
  mPlugin.HostSetTimeInfo(mTimeInfo);
  mPlugin.HostProcess(inputs, outputs, frames);
  mFramesProcessed += frames;
  tickTimerToNow();
}

void HostSession::tickTimerToNow()
{
  if (mSampleRate <= 0.0)
    return;
  // The ticks owed so far are the frames processed divided by the frames in one timer period,
  // rounded down. If a period holds 960 frames, 2000 frames make 2 ticks due.
  const auto due = static_cast<int64_t>(std::floor(static_cast<double>(mFramesProcessed) / (mSampleRate * kTimerPeriodSeconds)));
  // Fires every tick still owed, so one long block can give several ticks in a row.
  for (; mTimerTicks < due; ++mTimerTicks)
    mPlugin.HostTimerTick();
}

std::vector<uint8_t> HostSession::saveState()
{
  std::vector<uint8_t> state;
  if (!mPlugin.HostGetState(state))
    throw HostError("the plug-in could not save its state");
  return state;
}

bool HostSession::restoreState(const std::vector<uint8_t>& state)
{
  // The size is cast to int, as HostSetState takes it.
  return mPlugin.HostSetState(state.data(), static_cast<int>(state.size()));
}

} // namespace kl::host

#pragma once

#include <cstdint>
#include <vector>

namespace iplug
{

class IParam;
struct Config;

// Hosts the plug-in can recognise; the tail length and the stopped-transport refresh depend on it.
enum EHost
{
  kHostUninit = -1,
  kHostUnknown = 0,
  kHostReaper = 1,
  kHostProTools = 2,
  kHostCubase = 3,
  kHostAbletonLive = 8,
  kHostLogic = 21,
  kHostGarageBand = 22,
};

// Identifies a host from the product name it reports, ignoring case ("Logic Pro X" -> kHostLogic).
EHost LookUpHost(const char* hostName);

struct ITimeInfo
{
  double mTempo = 120.0;
  double mSamplePos = 0.0;
  bool mTransportIsRunning = false;
};

// What a host (DAW) sees of one plug-in instance, whatever the format entry that made it.
// The format stand-ins hand this interface out; the headless host drives the plug-in only through it.
class IHostedPlugin
{
public:
  virtual ~IHostedPlugin() = default;

  // Identifies the host by name and raises the parameter-reset notification.
  virtual void HostInitialize(const char* hostName) = 0;
  // Sets rate, maximum block size and connected channels, then resets the plug-in.
  virtual void HostSetupProcessing(double sampleRate, int maxBlockSize, int inputChannels, int outputChannels) = 0;
  // Changes the connected channels without a reset (the plug-in notices on its next block).
  virtual void HostSetConnectedChannels(int inputChannels, int outputChannels) = 0;
  virtual void HostSetTimeInfo(const ITimeInfo& timeInfo) = 0;
  // Unconnected channels may be passed as null pointers.
  virtual void HostProcess(double** inputs, double** outputs, int nFrames) = 0;

  virtual const Config& HostGetConfig() const = 0;

  virtual int HostNumParams() const = 0;
  virtual const IParam* HostGetParam(int paramIdx) const = 0;
  // Automation: a normalised value 0..1, as hosts send it.
  virtual void HostSetParameterNormalized(int paramIdx, double normalizedValue) = 0;
  virtual double HostGetParameterNormalized(int paramIdx) const = 0;

  virtual int HostGetLatency() const = 0;
  virtual int HostGetTailSize() const = 0;
  // How many times the host rate the plug-in runs its processing at, as of its last reset.
  virtual int HostGetOversampling() const = 0;

  // The whole plug-in state, as the host stores it in a session.
  virtual bool HostGetState(std::vector<uint8_t>& state) = 0;
  virtual bool HostSetState(const uint8_t* data, int size) = 0;

  // The 20 ms user-interface timer; the host ticks it.
  virtual void HostTimerTick() = 0;

  // What the editor would send (LOAD, SAVE, RESET, tab drags), delivered synchronously.
  virtual bool HostSendMessageFromUI(int msgTag, int ctrlTag, int dataSize, const void* data) = 0;
};

} // namespace iplug

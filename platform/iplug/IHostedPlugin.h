#pragma once

#include <cstdint>
#include <string>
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

// A mouse action on the editor, in window pixels.
struct IHostMouseEvent
{
  enum EType
  {
    kDown,
    kUp,
    // Moves with a button held; dX, dY from the previous event.
    kDrag,
    kDoubleClick,
    // wheel: +1 per notch up, -1 down.
    kWheel,
    // Moves without a button.
    kMove,
    // The pointer left the window.
    kLeave,
  };

  EType type = kDown;
  float x = 0.f;
  float y = 0.f;
  float dX = 0.f;
  float dY = 0.f;
  float wheel = 0.f;
  bool left = true;
  bool right = false;
  bool shift = false;
  bool control = false;
  bool alt = false;
};

// Answers the editor's file prompts for a host without a window (scripted sessions).
class IHostFilePrompt
{
public:
  virtual ~IHostFilePrompt() = default;
  // proposal: the previous or proposed path. True with the chosen full path; false = cancelled.
  virtual bool AnswerFilePrompt(bool save, const char* extension, const char* proposal, std::string& chosen) = 0;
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

  // ---- the editor, all on the user-interface thread. A plug-in without one answers false.
  // Opens it off-screen (window false) or in a window on the display; false when it cannot.
  virtual bool HostOpenEditor(bool /*window*/) { return false; }
  virtual void HostCloseEditor() {}
  virtual bool HostEditorIsOpen() const { return false; }
  // Window: handles its events and due frames for up to timeoutMs; false once the user closed
  // it or it was lost (the host then closes the editor), or when there is no window.
  virtual bool HostEditorProcessWindow(int /*timeoutMs*/) { return false; }
  // Why the editor could not be opened, or why its window was lost; empty otherwise.
  virtual const char* HostEditorError() const { return ""; }
  // Draws what changed since the last frame.
  virtual bool HostEditorRenderFrame() { return false; }
  // The same for a frame whose picture may never be looked at: the editor changes alike, the
  // pixels are made only where a later frame does not paint over them, when they are needed.
  virtual bool HostEditorRecordFrame() { return false; }
  // Writes the last frame as PNG; false when it cannot be written (no partial file is left), and
  // std::bad_alloc when memory runs out.
  virtual bool HostEditorWritePNG(const char* /*path*/) { return false; }
  virtual bool HostEditorMouseEvent(const IHostMouseEvent& /*event*/) { return false; }
  // key: an igraphics::EKey; utf8 the typed text for EKey::Char. False when nothing took it.
  virtual bool HostEditorKey(int /*key*/, const char* /*utf8*/) { return false; }
  // Chooses item index of the open pop-up menu; false when none is open or the item is disabled.
  virtual bool HostEditorChooseMenuItem(int /*index*/) { return false; }
  // Commits the open text entry with this text; false when none is open.
  virtual bool HostEditorAnswerTextEntry(const char* /*text*/) { return false; }
  // Who answers file prompts from now on (null: they are cancelled). Not owned.
  virtual void HostEditorSetFilePrompt(IHostFilePrompt* /*prompt*/) {}
  // The editor's clock (animations, double-clicks) stands at nowMs until the next call, so that a
  // scripted session draws the same frames every time. Set before the editor opens, the editor
  // opens on it.
  virtual void HostEditorSetClockMs(double /*nowMs*/) {}
};

} // namespace iplug

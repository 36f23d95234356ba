/*
 * Runs the plug-in's editor window on the X display while RealtimeAudio drives the plug-in on its
 * own thread. The loop here gives the window its events for no longer than the time until the next
 * timer tick, then ticks the timer when it is due. Audio is stopped before the editor's error is
 * read and the editor is closed.
 */
#include "host/editor/WindowEditor.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "host/editor/RealtimeAudio.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

namespace kl::host
{

namespace
{

std::string displayName()
{
  const char* name = std::getenv("DISPLAY");
  return name ? name : "";
}

} // namespace

void requireDisplay()
{
  if (displayName().empty())
    throw UsageError("no X display: DISPLAY is not set (--png FILE draws the editor without one)");
}

std::string runWindowEditor(HostSession& session, LoopedInput& input, int blockSize, double tempo)
{
  using Clock = std::chrono::steady_clock;
  iplug::IHostedPlugin& plugin = session.plugin();
  // A window that cannot be opened becomes a UsageError that names the display and gives the
  // editor's own reason.
  if (!plugin.HostOpenEditor(true))
    throw UsageError("cannot open the editor window on X display \"" + displayName() + "\": " + plugin.HostEditorError());

  RealtimeAudio audio(plugin, input, blockSize, tempo);
  audio.start();
  const auto timerPeriod = std::chrono::milliseconds(iplug::kIdleTimerIntervalMs);
  auto nextTick = Clock::now() + timerPeriod;
  while (receivedSignal() == 0)
  {
    // Rounded up to whole milliseconds: a tick 7.2 ms away gives 8. A tick already past gives 0 or
    // less, which the clamp turns into a wait of 0, so the window call does not block.
    const auto untilTick = std::chrono::ceil<std::chrono::milliseconds>(nextTick - Clock::now()).count();
    if (!plugin.HostEditorProcessWindow(static_cast<int>(std::clamp<int64_t>(untilTick, 0, iplug::kIdleTimerIntervalMs))))
      break;
    const auto now = Clock::now();
    if (now >= nextTick)
    {
      plugin.HostTimerTick();
      // If the loop fell behind, the next tick is set to now rather than one period on. With a
      // tick due at 100 ms, found at 170 ms and a 20 ms period, the next becomes 170, not 120, so
      // missed ticks are not replayed in a burst.
      nextTick = std::max(nextTick + timerPeriod, now);
    }
  }
  // Stops the audio thread before the editor is touched again, so no block runs while it closes.
  audio.stop();
  // Taken while the editor is still open and returned as the report of a lost display.
  const std::string lost = plugin.HostEditorError();
  plugin.HostCloseEditor();
  return lost;
}

} // namespace kl::host

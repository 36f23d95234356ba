#include "host/editor/Editor.h"

#include "host/audio/LoopedInput.h"
#include "host/audio/StreamedInput.h"
#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "host/editor/EditorEvents.h"
#include "host/editor/HeadlessEditor.h"
#include "host/editor/WindowEditor.h"
#include "host/output/OutputFile.h"
#include "host/session/PluginInstance.h"
#include "host/session/SessionFiles.h"
#include "host/session/SessionSetup.h"

#include <csignal>

namespace kl::host
{

namespace
{

// Loads the plug-in, sets it up for the input and the options, runs the editor on the session and
// saves the state. runEditor returns empty, or the line that says the window's display was lost.
template <typename Input, typename RunEditor>
void runSession(const EditorOptions& options, const Input& input, RunEditor runEditor)
{
  const Format format = Format::Vst3;
  const auto modulePath = findModule(format);
  PluginInstance instance(format, modulePath);
  const SessionSetup setup =
    prepareSessionSetup(instance.plugin(), format, modulePath, options.state, options.preset, options.assignments, std::nullopt);
  HostSession session(instance.plugin());
  session.initialise();
  session.setTempo(RenderOptions::kDefaultTempo);
  session.setupProcessing(input.sampleRate(), EditorOptions::kBlockSize, input.channels());
  applySessionSetup(session, setup);
  const std::string windowLost = runEditor(session);
  if (!options.saveState.empty())
    writeStateFile(session, options.saveState);
  if (!windowLost.empty())
    throw HostError(windowLost);
}

} // namespace

void runEditor(const EditorOptions& options)
{
  const bool headless = !options.png.empty();
  requireWritablePaths({options.png, options.saveState});
  // The editor draws its picture into a scratch file of ours first.
  if (headless)
    requireTemporaryFolder(options.png);
  else
    requireDisplay();
  const std::vector<EditorEvent> events = options.events.empty() ? std::vector<EditorEvent>() : readEditorEvents(options.events);

  // Without a window the input is played once, as it is read; the window loops it from memory.
  if (headless)
  {
    StreamedInput input(options.input, options.seconds);
    runSession(options, input, [&](HostSession& session) {
      HeadlessEditor editor(session, input, EditorOptions::kBlockSize, options.png);
      editor.play();
      editor.run(events, options.events);
      editor.writePng();
      return std::string();
    });
  }
  else
  {
    LoopedInput input(options.input, options.seconds);
    runSession(options, input, [&](HostSession& session) {
      std::string windowLost = runWindowEditor(session, input, EditorOptions::kBlockSize, RenderOptions::kDefaultTempo);
      // Ctrl-C and SIGTERM close the window as its close button does; any other signal, or one
      // that comes once the window has closed, stops the command as it stops the others. The
      // signal is read once: the handler keeps the first, so it cannot change before the rearm.
      const int closedBy = receivedSignal();
      if (closedBy == SIGINT || closedBy == SIGTERM)
        rearmInterruption();
      throwIfInterrupted();
      return windowLost;
    });
  }
}

} // namespace kl::host

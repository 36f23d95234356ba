#include "host/Editor.h"

#include "host/EditorEvents.h"
#include "host/HeadlessEditor.h"
#include "host/LoopedInput.h"
#include "host/PluginInstance.h"
#include "host/SessionFiles.h"
#include "host/SessionSetup.h"
#include "host/StreamedInput.h"
#include "host/WindowEditor.h"

namespace kl::host
{

namespace
{

// Loads the plug-in, sets it up for the input and the options, runs the editor on the session and
// saves the state.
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
  runEditor(session);
  if (!options.saveState.empty())
    writeStateFile(session, options.saveState);
}

} // namespace

void runEditor(const EditorOptions& options)
{
  const bool headless = !options.png.empty();
  if (!headless)
    requireDisplay();
  if (!options.saveState.empty())
    requireWritablePath(options.saveState);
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
    });
  }
  else
  {
    LoopedInput input(options.input, options.seconds);
    runSession(options, input, [&](HostSession& session) {
      runWindowEditor(session, input, EditorOptions::kBlockSize, RenderOptions::kDefaultTempo);
    });
  }
}

} // namespace kl::host

#include "host/editor/Editor.h"

#include "host/audio/LoopedInput.h"
#include "host/audio/StreamedInput.h"
#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "host/editor/EditorEvents.h"
#include "host/editor/HeadlessEditor.h"
#include "host/editor/WindowEditor.h"
#include "host/output/OutputFile.h"
#include "host/output/ScratchOutput.h"
#include "host/session/PluginInstance.h"
#include "host/session/SessionFiles.h"
#include "host/session/SessionSetup.h"

#include <csignal>
#include <optional>
#include <string>

namespace kl::host
{

namespace
{

// What the editor leaves once closed: its picture, to be put in place with the state, and the line
// that says the window's display was lost, or nothing.
struct EditorEnding
{
  OutputFile* picture = nullptr;
  std::string windowLost;
};

// Loads the plug-in, sets it up for the input and the options, runs the editor on the session and
// puts its outputs in place together.
template <typename Input, typename RunEditor>
void runSession(const EditorOptions& options, const Input& input, std::optional<OutputFile>& state, RunEditor runEditor)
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
  const EditorEnding ending = runEditor(session);
  if (state)
    writeState(session, *state);
  commitTogether({ending.picture, state ? &*state : nullptr});
  if (!ending.windowLost.empty())
    throw HostError(ending.windowLost);
}

} // namespace

void runEditor(const EditorOptions& options)
{
  const bool headless = !options.png.empty();
  // Made before any work: a destination, or a temporary folder, that takes no file is refused now.
  // The editor draws its picture into a scratch file of ours first.
  std::optional<ScratchOutput> picture;
  if (headless)
    picture.emplace(options.png, "picture.png");
  std::optional<OutputFile> state;
  if (!options.saveState.empty())
    state.emplace(options.saveState);
  if (!headless)
    requireDisplay();
  const std::vector<EditorEvent> events = options.events.empty() ? std::vector<EditorEvent>() : readEditorEvents(options.events);

  // Without a window the input is played once, as it is read; the window loops it from memory.
  if (headless)
  {
    StreamedInput input(options.input, options.seconds);
    runSession(options, input, state, [&](HostSession& session) {
      HeadlessEditor editor(session, input, EditorOptions::kBlockSize);
      editor.play();
      editor.run(events, options.events);
      return EditorEnding{&editor.drawPicture(*picture), {}};
    });
  }
  else
  {
    LoopedInput input(options.input, options.seconds);
    runSession(options, input, state, [&](HostSession& session) {
      std::string windowLost = runWindowEditor(session, input, EditorOptions::kBlockSize, RenderOptions::kDefaultTempo);
      // Ctrl-C and SIGTERM close the window as its close button does; any other signal, or one
      // that comes once the window has closed, stops the command as it stops the others. The
      // signal is read once: the handler keeps the first, so it cannot change before the rearm.
      const int closedBy = receivedSignal();
      if (closedBy == SIGINT || closedBy == SIGTERM)
        rearmInterruption();
      throwIfInterrupted();
      return EditorEnding{nullptr, windowLost};
    });
  }
}

} // namespace kl::host

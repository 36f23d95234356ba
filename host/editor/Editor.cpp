#include "host/editor/Editor.h"

#include "host/audio/LoopedInput.h"
#include "host/editor/EditorEvents.h"
#include "host/editor/HeadlessEditor.h"
#include "host/editor/WindowEditor.h"
#include "host/output/HostError.h"
#include "host/output/Interruption.h"
#include "host/output/OutputFile.h"
#include "host/session/PluginInstance.h"
#include "host/session/SessionFiles.h"
#include "host/session/SessionSetup.h"

namespace kl::host
{

void runEditor(const EditorOptions& options)
{
  const bool headless = !options.png.empty();
  requireWritablePaths({options.png, options.saveState});
  if (!headless)
    requireDisplay();
  const std::vector<EditorEvent> events = options.events.empty() ? std::vector<EditorEvent>() : readEditorEvents(options.events);
  LoopedInput input(options.input, options.seconds);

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

  std::string windowLost;
  if (headless)
  {
    HeadlessEditor editor(session, input, EditorOptions::kBlockSize, options.png);
    editor.play();
    editor.run(events, options.events);
    editor.writePng();
  }
  else
  {
    windowLost = runWindowEditor(session, input, EditorOptions::kBlockSize, RenderOptions::kDefaultTempo);
    rearmInterruption();
  }

  if (!options.saveState.empty())
    writeStateFile(session, options.saveState);
  if (!windowLost.empty())
    throw HostError(windowLost);
}

} // namespace kl::host

#pragma once

#include "host/audio/StreamedInput.h"
#include "host/editor/EditorEvents.h"
#include "host/output/ScratchOutput.h"
#include "host/session/HostSession.h"

#include <filesystem>
#include <vector>

namespace kl::host
{

// The editor without a window, on a clock of its own so that the same arguments always draw the
// same picture: audio time while the input plays (the 20 ms timer ticks as the blocks pass, a
// frame is drawn every 1/60 s), user-interface time while a script idles or acts.
class HeadlessEditor
{
public:
  HeadlessEditor(HostSession& session, StreamedInput& input, int blockSize);
  ~HeadlessEditor(); // closes the editor
  HeadlessEditor(const HeadlessEditor&) = delete;
  HeadlessEditor& operator=(const HeadlessEditor&) = delete;

  // Plays the input through the plug-in, block by block as it is read.
  void play();
  void run(const std::vector<EditorEvent>& events, const std::filesystem::path& eventsFile);
  // Draws what changed and writes the picture into its output, handed back to be committed.
  OutputFile& drawPicture(ScratchOutput& picture);

private:
  void idle(int ms);
  void drawFramesUpTo(double clockMs);
  void drawFrame();

  HostSession& mSession;
  StreamedInput& mInput;
  int mBlockSize;
  double mClockMs = 0.0;
  double mNextFrameMs = 0.0;
};

} // namespace kl::host

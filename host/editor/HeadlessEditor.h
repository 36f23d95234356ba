#pragma once

#include "host/audio/StreamedInput.h"
#include "host/editor/EditorEvents.h"
#include "host/output/OutputFile.h"
#include "host/session/HostSession.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace kl::host
{

// The editor without a window, on a clock of its own so that the same arguments always draw the
// same picture: audio time while the input plays (the 20 ms timer ticks as the blocks pass, a
// frame is drawn every 1/60 s), user-interface time while a script idles or acts.
class HeadlessEditor
{
public:
  // Takes the picture's output file first, so a place that takes no file is reported (UsageError)
  // before anything is played.
  HeadlessEditor(HostSession& session, StreamedInput& input, int blockSize, const std::filesystem::path& png);
  ~HeadlessEditor(); // closes the editor
  HeadlessEditor(const HeadlessEditor&) = delete;
  HeadlessEditor& operator=(const HeadlessEditor&) = delete;

  // Plays the input through the plug-in, block by block as it is read.
  void play();
  void run(const std::vector<EditorEvent>& events, const std::filesystem::path& eventsFile);
  // Draws what changed and writes the picture into its output, handed over to be committed.
  std::unique_ptr<OutputFile> drawnPicture();

private:
  void idle(int ms);
  void drawFramesUpTo(double clockMs);
  void drawFrame();

  std::filesystem::path mPng;
  std::unique_ptr<OutputFile> mOutput;
  HostSession& mSession;
  StreamedInput& mInput;
  int mBlockSize;
  double mClockMs = 0.0;
  double mNextFrameMs = 0.0;
};

} // namespace kl::host

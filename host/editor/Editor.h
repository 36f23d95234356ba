#pragma once

#include "host/session/Render.h"

#include <filesystem>
#include <vector>

namespace kl::host
{

struct EditorOptions
{
  static constexpr double kDefaultSeconds = 8.0;
  static constexpr int kBlockSize = 512;

  std::filesystem::path png;   // headless: the picture to write; empty opens a window
  std::filesystem::path input; // empty: the built-in test signal
  // The input's first seconds that are played: once before the picture, or looped in the window.
  double seconds = kDefaultSeconds;
  std::vector<ParamAssignment> assignments;
  std::filesystem::path state;
  std::filesystem::path preset;
  std::filesystem::path events; // headless only
  std::filesystem::path saveState;
};

// Opens the plug-in's editor with the input playing through the plug-in.
//
// Headless (png given), deterministic: the input is processed with the 20 ms timer ticking and
// frames drawn in audio time, then the scripted events are applied as a user's hand would do
// them, the frame is drawn and written as PNG, then the state is saved. A signal that stops
// commands (see Interruption.h) ends it there and then (Interrupted), with nothing written.
//
// Window: the editor in an X11 window while the input loops through the plug-in in real time on
// an audio thread, until the window is closed or SIGINT/SIGTERM arrives; then the state is saved.
// Any other signal that stops commands ends it with nothing written (Interrupted).
// When the display goes away the state is saved too, then HostError says so.
//
// Throws UsageError for anything the user got wrong (before anything is written), including no
// X display; HostError when the host or the plug-in fails.
void runEditor(const EditorOptions& options);

} // namespace kl::host

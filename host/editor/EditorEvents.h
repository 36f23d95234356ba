#pragma once

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace kl::host
{

// One user action of an events file, in window pixels. Coordinates may lie outside the window
// (a drag that leaves it), by at most 100000 pixels.
struct EditorEvent
{
  enum class Kind
  {
    Click,       // click X Y
    DoubleClick, // dblclick X Y
    Drag,        // drag X1 Y1 X2 Y2
    Wheel,       // wheel X Y D
    RightClick,  // rightclick X Y
    Key,         // key TEXT: types TEXT, or presses the key it names alone (Return, BackSpace, Ctrl+A, ...)
    Idle,        // idle MS
    Menu,        // menu N: item N (from 0) of the open pop-up menu
    Prompt,      // prompt [TEXT]: answers the open text entry or file prompt; no text cancels
  };

  Kind kind = Kind::Click;
  int line = 0;       // where it stands in its file, for messages
  std::string source; // the line as messages show it (cut and escaped)
  float x = 0.f;
  float y = 0.f;
  float toX = 0.f;  // drag
  float toY = 0.f;  // drag
  float delta = 0.f; // wheel
  int number = 0;    // idle milliseconds, menu item
  std::string text;  // key, prompt
};

// One action a line; blank lines and lines starting with # are skipped. Throws UsageError naming
// the source and the line of the first line it does not understand.
std::vector<EditorEvent> parseEditorEvents(std::istream& in, const std::filesystem::path& source);
// The same from a file, read as every user's file is (see host/common/InputFile.h): one larger
// than 4 MB is refused.
std::vector<EditorEvent> readEditorEvents(const std::filesystem::path& path);

} // namespace kl::host

#pragma once

#include <iosfwd>
#include <span>

namespace iplug::igraphics
{
class IGraphics;
}

// A face the editor's texts name by its ID, loaded from a TTF file.
struct EditorFont
{
  const char* id;
  const char* file;
  // False for the face with no free source: its load fails wherever the editor runs.
  bool installed;
};

// Roboto, Titillium Web and Oxanium, which the set-up script installs, and the LCD face.
std::span<const EditorFont> EditorFonts();

// Texts of a face that fails to load are drawn with a fallback face, which may not fit their
// rows: when an installable face fails, one line on errors names the files and the command that
// installs them.
void LoadEditorFonts(iplug::igraphics::IGraphics& graphics, std::span<const EditorFont> fonts, std::ostream& errors);

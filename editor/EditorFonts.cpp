/*
 * Lists the editor's faces and loads them into a graphics context, reporting on one line only the
 * installable faces that failed.
 */
#include "editor/EditorFonts.h"

#include <array>
#include <ostream>
#include <string>

#include "platform/igraphics/IGraphics.h"
#include "vocabulary/PluginName.h"

namespace
{
constexpr std::array kEditorFonts{EditorFont{"Roboto-Regular", "Roboto-Regular.ttf", true},
                                  EditorFont{"Text", "TitilliumWeb-Regular.ttf", true},
                                  EditorFont{"Title", "Oxanium-Medium.ttf", true},
                                  EditorFont{"LCD", "Small-LCD-Sign.ttf", false}};
} // namespace

std::span<const EditorFont> EditorFonts()
{
  return kEditorFonts;
}

void LoadEditorFonts(iplug::igraphics::IGraphics& graphics, std::span<const EditorFont> fonts, std::ostream& errors)
{
  std::string missing;
  for (const EditorFont& font : fonts)
    if (!graphics.LoadFont(font.id, font.file) && font.installed)
      missing += (missing.empty() ? "" : ", ") + std::string(font.file);
  // Nothing is written when every installable face loaded.
  if (!missing.empty())
    errors << kPluginName << ": the editor's fonts " << missing
           << " are missing or damaged and their texts are drawn with another face; install them with: bash "
           << KL_SOURCE_DIR << "/scripts/setup.sh\n";
}

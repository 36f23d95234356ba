#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;

namespace iplug::igraphics
{

class FreeTypeLibrary;

// TTF faces loaded with FreeType under font IDs, handed to Cairo. Unknown IDs fall back to
// "Roboto-Regular", then to the system's Roboto, then to Cairo's own sans face.
class FontCache
{
public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Searches the folders in order (an absolute file name is used as it is).
  bool Load(const char* fontID, const char* fileName, const std::vector<std::string>& folders);
  bool IsLoaded(const char* fontID) const;
  // Never null.
  cairo_font_face_t* Get(const std::string& fontID) const;

private:
  std::shared_ptr<FreeTypeLibrary> mLibrary;
  std::map<std::string, std::shared_ptr<cairo_font_face_t>> mFaces;
  std::shared_ptr<cairo_font_face_t> mBuiltIn;
};

} // namespace iplug::igraphics

#include "platform/igraphics/FontCache.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <mutex>

namespace iplug::igraphics
{

namespace
{

constexpr const char* kFallbackID = "Roboto-Regular";
constexpr const char* kSystemRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// Cairo may release a face after every context has gone, so the library lives for the process.
FT_Library Library()
{
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
      lib = nullptr;
    return lib;
  }();
  return library;
}

std::mutex& LibraryMutex()
{
  static std::mutex mutex;
  return mutex;
}

cairo_user_data_key_t gFaceKey;

void DoneFace(void* face)
{
  std::lock_guard<std::mutex> lock(LibraryMutex());
  FT_Done_Face(static_cast<FT_Face>(face));
}

std::shared_ptr<cairo_font_face_t> OpenFace(const std::string& path)
{
  FT_Library lib = Library();
  if (!lib || path.empty())
    return nullptr;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return nullptr;
  FT_Face face = nullptr;
  {
    std::lock_guard<std::mutex> lock(LibraryMutex());
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0)
      return nullptr;
    if (!(face->face_flags & FT_FACE_FLAG_SCALABLE))
    {
      FT_Done_Face(face);
      return nullptr;
    }
  }
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(cairoFace, &gFaceKey, face, DoneFace) != CAIRO_STATUS_SUCCESS)
  {
    cairo_font_face_destroy(cairoFace);
    DoneFace(face);
    return nullptr;
  }
  return std::shared_ptr<cairo_font_face_t>(cairoFace, cairo_font_face_destroy);
}

} // namespace

FontCache::FontCache()
{
  mBuiltIn = OpenFace(kSystemRoboto);
  if (!mBuiltIn)
    mBuiltIn = std::shared_ptr<cairo_font_face_t>(
      cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL),
      cairo_font_face_destroy);
}

FontCache::~FontCache() = default;

bool FontCache::Load(const char* fontID, const char* fileName, const std::vector<std::string>& folders)
{
  if (!fontID || !fileName || !*fileName)
    return false;
  std::shared_ptr<cairo_font_face_t> face;
  const std::filesystem::path file(fileName);
  if (file.is_absolute())
    face = OpenFace(file.string());
  for (const std::string& folder : folders)
  {
    if (face || folder.empty())
      continue;
    face = OpenFace((std::filesystem::path(folder) / file).string());
  }
  if (!face)
    return false;
  mFaces[fontID] = std::move(face);
  return true;
}

bool FontCache::IsLoaded(const char* fontID) const
{
  return fontID && mFaces.count(fontID) > 0;
}

cairo_font_face_t* FontCache::Get(const std::string& fontID) const
{
  auto it = mFaces.find(fontID);
  if (it == mFaces.end())
    it = mFaces.find(kFallbackID);
  return it != mFaces.end() ? it->second.get() : mBuiltIn.get();
}

} // namespace iplug::igraphics

/*
 * Loads font files through one FreeType library into Cairo font faces stored by font ID. Each
 * Cairo face carries a LoadedFace, freed by a Cairo user-data callback, that holds the FreeType
 * face and a reference to the library. The library therefore stays open until every cache and
 * every face handed out has gone. Opening and closing FreeType faces both take the library's
 * mutex. Lookups fall back from the requested ID to the fallback ID and then to a face each cache
 * builds when it is constructed.
 */
#include "platform/igraphics/FontCache.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <mutex>

namespace iplug::igraphics
{

// FreeType's library, shared by the font caches and by every face handed to Cairo. Cairo may
// release a face after every cache has gone, so whichever lets go last closes the library: a
// library kept for the process would be lost when a plug-in module holding it is unloaded.
class FreeTypeLibrary
{
public:
  // The weak pointer hands out the live library while any cache or face still holds it, and a
  // fresh one is created once all have let go.
  static std::shared_ptr<FreeTypeLibrary> Shared()
  {
    static std::mutex mutex;
    static std::weak_ptr<FreeTypeLibrary> current;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<FreeTypeLibrary> library = current.lock();
    if (!library)
    {
      library = std::make_shared<FreeTypeLibrary>();
      current = library;
    }
    return library;
  }

  FreeTypeLibrary()
  {
    // After a failed init mLibrary is null, so OpenFace opens nothing and lookups end on mBuiltIn.
    if (FT_Init_FreeType(&mLibrary) != 0)
      mLibrary = nullptr;
  }
  ~FreeTypeLibrary()
  {
    if (mLibrary)
      FT_Done_FreeType(mLibrary);
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

  FT_Library Get() const { return mLibrary; }
  // FreeType opens and closes faces of one library one at a time.
  std::mutex& Mutex() { return mMutex; }

private:
  FT_Library mLibrary = nullptr;
  std::mutex mMutex;
};

namespace
{

constexpr const char* kFallbackID = "Roboto-Regular";
constexpr const char* kSystemRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// What a Cairo face holds of FreeType until Cairo lets it go.
struct LoadedFace
{
  FT_Face face;
  std::shared_ptr<FreeTypeLibrary> library;
};

// Only its address matters: it is the key under which the LoadedFace is attached to a Cairo face.
cairo_user_data_key_t gFaceKey;

void DoneFace(void* data)
{
  // The unique_ptr frees the LoadedFace and its library reference on return, after the face is
  // closed and the lock released.
  std::unique_ptr<LoadedFace> loaded(static_cast<LoadedFace*>(data));
  std::lock_guard<std::mutex> lock(loaded->library->Mutex());
  FT_Done_Face(loaded->face);
}

std::shared_ptr<cairo_font_face_t> OpenFace(const std::shared_ptr<FreeTypeLibrary>& library, const std::string& path)
{
  if (!library->Get() || path.empty())
    return nullptr;
  std::error_code ec;
  // Missing paths and directories are skipped; the error code keeps filesystem errors from
  // throwing.
  if (!std::filesystem::is_regular_file(path, ec))
    return nullptr;
  auto loaded = std::make_unique<LoadedFace>(LoadedFace{nullptr, library});
  {
    std::lock_guard<std::mutex> lock(library->Mutex());
    if (FT_New_Face(library->Get(), path.c_str(), 0, &loaded->face) != 0)
      return nullptr;
    // Faces without scalable outlines are refused.
    if (!(loaded->face->face_flags & FT_FACE_FLAG_SCALABLE))
    {
      FT_Done_Face(loaded->face);
      return nullptr;
    }
  }
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(loaded->face, 0);
  if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS ||
      cairo_font_face_set_user_data(cairoFace, &gFaceKey, loaded.get(), DoneFace) != CAIRO_STATUS_SUCCESS)
  {
    // The callback was never attached here, so DoneFace is called directly to close the FreeType
    // face.
    cairo_font_face_destroy(cairoFace);
    DoneFace(loaded.release());
    return nullptr;
  }
  // Cairo now owns the LoadedFace through its user data and frees it when the face's last
  // reference goes.
  loaded.release();
  return std::shared_ptr<cairo_font_face_t>(cairoFace, cairo_font_face_destroy);
}

} // namespace

FontCache::FontCache()
  : mLibrary(FreeTypeLibrary::Shared())
{
  // The system Roboto if it opens, otherwise Cairo's toy sans-serif face, so Get has a last face
  // to return.
  mBuiltIn = OpenFace(mLibrary, kSystemRoboto);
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
    face = OpenFace(mLibrary, file.string());
  // The first folder that yields a face wins, and later folders are passed over by the continue.
  for (const std::string& folder : folders)
  {
    if (face || folder.empty())
      continue;
    face = OpenFace(mLibrary, (std::filesystem::path(folder) / file).string());
  }
  if (!face)
    return false;
  // Loading an ID again replaces its face; the old one lives on while anything else holds it.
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
  // The fallback applies only if a face was loaded under that ID.
  if (it == mFaces.end())
    it = mFaces.find(kFallbackID);
  return it != mFaces.end() ? it->second.get() : mBuiltIn.get();
}

} // namespace iplug::igraphics

#pragma once

#include <memory>

#include "platform/igraphics/IRECT.h"

typedef struct _cairo_surface cairo_surface_t;

namespace iplug::igraphics
{

class IControl;

// Pixels kept beyond the frame that drew them; shares its surface with the layer it came from.
class IBitmap
{
public:
  IBitmap() = default;
  explicit IBitmap(std::shared_ptr<cairo_surface_t> surface);

  int W() const;
  int H() const;
  bool IsValid() const { return mSurface != nullptr; }
  cairo_surface_t* GetSurface() const { return mSurface.get(); }

private:
  std::shared_ptr<cairo_surface_t> mSurface;
};

// What was drawn between StartLayer and EndLayer, placed at the rectangle it was started on.
class ILayer
{
public:
  ILayer(IControl* owner, const IRECT& bounds, std::shared_ptr<cairo_surface_t> surface)
  : mOwner(owner)
  , mBounds(bounds)
  , mBitmap(std::move(surface))
  {
  }

  const IRECT& Bounds() const { return mBounds; }
  const IBitmap& GetBitmap() const { return mBitmap; }
  IControl* GetOwner() const { return mOwner; }
  void SetBitmap(const IBitmap& bitmap) { mBitmap = bitmap; }

private:
  IControl* mOwner;
  IRECT mBounds;
  IBitmap mBitmap;
};

using ILayerPtr = std::unique_ptr<ILayer>;

} // namespace iplug::igraphics

/*
 * Holds offscreen layers and draws bitmaps. StartLayer pushes a layer with its own image surface
 * over the pixel-aligned bounds, shifted so callers keep drawing in view coordinates. Context()
 * then sends drawing there until EndLayer pops the layer and wraps its surface as an ILayer.
 * DrawLayer paints that surface back at the same place through DrawBitmap. A drop shadow blurs the
 * layer's alpha and paints the shadow pattern through it at an offset, with the layer optionally
 * on top; the result replaces the layer's bitmap.
 */
#include <vector>

#include "platform/igraphics/IGraphicsPrivate.h"

namespace iplug::igraphics
{

IBitmap::IBitmap(std::shared_ptr<cairo_surface_t> surface)
: mSurface(std::move(surface))
{
}

int IBitmap::W() const
{
  // A bitmap with no surface counts as 0×0.
  return mSurface ? cairo_image_surface_get_width(mSurface.get()) : 0;
}

int IBitmap::H() const
{
  return mSurface ? cairo_image_surface_get_height(mSurface.get()) : 0;
}

namespace
{

// One pass of a running-sum box blur over rows (or columns) of an 8-bit plane.
void BoxBlurPass(std::vector<float>& plane, int w, int h, int radius, bool horizontal)
{
  const int n = horizontal ? w : h;
  const int lines = horizontal ? h : w;
  // Each line is copied first, so the running sum reads values that are not yet blurred while
  // results are written over the plane.
  std::vector<float> line(static_cast<std::size_t>(n));
  const float scale = 1.f / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l)
  {
    const auto at = [&](int i) -> float& {
      const int x = horizontal ? i : l;
      const int y = horizontal ? l : i;
      return plane[static_cast<std::size_t>(y * w + x)];
    };
    for (int i = 0; i < n; ++i)
      line[static_cast<std::size_t>(i)] = at(i);
    float sum = 0.f;
    // The first window is centred on sample 0, and samples off either end count as zero, so edges
    // fade out. Example: with radius 2, the sum starts as line[0] + line[1] + line[2].
    for (int i = -radius; i <= radius; ++i)
      sum += (i >= 0 && i < n) ? line[static_cast<std::size_t>(i)] : 0.f;
    for (int i = 0; i < n; ++i)
    {
      // Each output is the mean of 2r+1 samples. The window then slides on by one: the sample at
      // i−r leaves and the one at i+r+1 enters.
      at(i) = sum * scale;
      const int out = i - radius;
      const int in = i + radius + 1;
      if (out >= 0)
        sum -= line[static_cast<std::size_t>(out)];
      if (in < n)
        sum += line[static_cast<std::size_t>(in)];
    }
  }
}

// The layer's alpha, blurred three times for a soft edge, as an A8 surface.
std::shared_ptr<cairo_surface_t> BlurredAlpha(cairo_surface_t* source, float blurSize)
{
  cairo_surface_flush(source);
  const int w = cairo_image_surface_get_width(source);
  const int h = cairo_image_surface_get_height(source);
  const int srcStride = cairo_image_surface_get_stride(source);
  const unsigned char* src = cairo_image_surface_get_data(source);
  std::vector<float> plane(static_cast<std::size_t>(w * h));
  // Alpha is read from the top byte of each 32-bit pixel.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      plane[static_cast<std::size_t>(y * w + x)] =
        static_cast<float>((*reinterpret_cast<const uint32_t*>(src + y * srcStride + x * 4)) >> 24);
  // Three passes spread the blur, so each uses a third of the size. Example: blur size 10 gives
  // radius 3.
  const int radius = std::clamp(static_cast<int>(std::lround(blurSize / 3.f)), 0, std::max(w, h));
  if (radius > 0)
    for (int pass = 0; pass < 3; ++pass)
    {
      BoxBlurPass(plane, w, h, radius, true);
      BoxBlurPass(plane, w, h, radius, false);
    }
  std::shared_ptr<cairo_surface_t> mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h), cairo_surface_destroy);
  // Flushed before its bytes are written directly and marked dirty afterwards, so cairo sees the
  // new contents.
  cairo_surface_flush(mask.get());
  unsigned char* dst = cairo_image_surface_get_data(mask.get());
  const int dstStride = cairo_image_surface_get_stride(mask.get());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      dst[y * dstStride + x] =
        static_cast<unsigned char>(std::clamp(std::lround(plane[static_cast<std::size_t>(y * w + x)]), 0L, 255L));
  cairo_surface_mark_dirty(mask.get());
  return mask;
}

} // namespace

void IGraphics::StartLayer(IControl* owner, const IRECT& r, bool)
{
  auto layer = std::make_unique<Layer>();
  layer->mOwner = owner;
  // Non-finite bounds become an empty rectangle and so an empty surface.
  layer->mBounds = IsFinite(r) ? r : IRECT();
  const IRECT pixels = layer->mBounds.GetPixelAligned();
  layer->mSurface = MakeImageSurface(static_cast<int>(pixels.W()), static_cast<int>(pixels.H()));
  layer->mContext.reset(cairo_create(layer->mSurface.get()));
  // The shift lets callers keep drawing in view coordinates inside the layer.
  cairo_translate(layer->mContext.get(), -pixels.L, -pixels.T);
  mLayers.push_back(std::move(layer));
  // The clip is applied after the push, so it goes to the new layer's context.
  ApplyClip(mLayers.back()->mBounds);
}

ILayerPtr IGraphics::EndLayer()
{
  if (mLayers.empty())
    return nullptr;
  std::unique_ptr<Layer> layer = std::move(mLayers.back());
  mLayers.pop_back();
  // Flushed so all drawing has reached the pixels before another context reads them.
  cairo_surface_flush(layer->mSurface.get());
  return std::make_unique<ILayer>(layer->mOwner, layer->mBounds, layer->mSurface);
}

void IGraphics::DrawLayer(const ILayerPtr& layer, const IBlend* blend)
{
  if (!layer || !layer->GetBitmap().IsValid())
    return;
  // The same pixel alignment as StartLayer, so every surface pixel lands where it was drawn.
  const IRECT pixels = layer->Bounds().GetPixelAligned();
  DrawBitmap(layer->GetBitmap(), pixels, 0, 0, blend);
}

void IGraphics::ApplyLayerDropShadow(ILayerPtr& layer, const IShadow& shadow)
{
  if (!layer || !layer->GetBitmap().IsValid() || !AllFinite({shadow.mBlurSize, shadow.mXOffset, shadow.mYOffset}))
    return;
  cairo_surface_t* source = layer->GetBitmap().GetSurface();
  const std::shared_ptr<cairo_surface_t> mask = BlurredAlpha(source, std::max(shadow.mBlurSize, 0.f));
  const IRECT pixels = layer->Bounds().GetPixelAligned();
  auto result = MakeImageSurface(cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
  cairo_t* cr = cairo_create(result.get());
  cairo_translate(cr, -pixels.L, -pixels.T);
  // Opacity travels as the blend weight, so SetSourcePattern scales every colour stop by it.
  const IBlend opacity(EBlend::Default, std::clamp(shadow.mOpacity, 0.f, 1.f));
  SetSourcePattern(cr, shadow.mPattern, &opacity);
  // The blurred alpha is the mask, shifted by the shadow offset; the layer's own top-left corner
  // is the origin.
  cairo_mask_surface(cr, mask.get(), pixels.L + shadow.mXOffset, pixels.T + shadow.mYOffset);
  if (shadow.mDrawForeground)
  {
    // The layer is painted over its shadow at its original place.
    cairo_set_source_surface(cr, source, pixels.L, pixels.T);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(result.get());
  layer->SetBitmap(IBitmap(result));
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY, const IBlend* blend)
{
  if (!bitmap.IsValid() || !IsFinite(dest))
    return;
  // Only what remains of the bitmap from (srcX, srcY) onward is drawn. Example: a 64-wide bitmap
  // with srcX 48 and a 32-wide dest draws 16 columns.
  const float w = std::min(dest.W(), static_cast<float>(bitmap.W() - srcX));
  const float h = std::min(dest.H(), static_cast<float>(bitmap.H() - srcY));
  if (w <= 0.f || h <= 0.f)
    return;
  AddInk(IRECT(dest.L, dest.T, dest.L + w, dest.T + h));
  cairo_t* cr = Context();
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, dest.L, dest.T, w, h);
  // The clip keeps the source from painting outside the copied area; save and restore undo the
  // clip afterwards.
  cairo_clip(cr);
  cairo_set_source_surface(cr, bitmap.GetSurface(), dest.L - static_cast<float>(srcX), dest.T - static_cast<float>(srcY));
  cairo_paint_with_alpha(cr, blend ? std::clamp(static_cast<double>(blend->mWeight), 0.0, 1.0) : 1.0);
  cairo_restore(cr);
}

} // namespace iplug::igraphics

#include "platform/igraphics/RecordedFrames.h"

#include <cairo.h>

#include <algorithm>

namespace iplug::igraphics
{

struct RecordedFrames::Frame
{
  std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> recording{nullptr, cairo_surface_destroy};
  std::unique_ptr<cairo_t, void (*)(cairo_t*)> context{nullptr, cairo_destroy};
  std::vector<IRECT> rects;
  // What no later frame has painted over yet.
  std::unique_ptr<cairo_region_t, void (*)(cairo_region_t*)> left{cairo_region_create(), cairo_region_destroy};
};

RecordedFrames::RecordedFrames() = default;

RecordedFrames::~RecordedFrames() = default;

cairo_t* RecordedFrames::Begin(cairo_surface_t* image)
{
  mDrawing = std::make_unique<Frame>();
  const cairo_rectangle_t extents{0.0, 0.0, static_cast<double>(cairo_image_surface_get_width(image)),
                                  static_cast<double>(cairo_image_surface_get_height(image))};
  mDrawing->recording.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
  mDrawing->context.reset(cairo_create(mDrawing->recording.get()));
  return mDrawing->context.get();
}

void RecordedFrames::End(const std::vector<IRECT>& rects)
{
  std::unique_ptr<Frame> frame = std::move(mDrawing);
  if (!frame)
    return;
  frame->context.reset();
  frame->rects = rects;
  for (const IRECT& r : rects)
  {
    const IRECT pixels = r.GetPixelAligned();
    const cairo_rectangle_int_t box{static_cast<int>(pixels.L), static_cast<int>(pixels.T),
                                    static_cast<int>(pixels.W()), static_cast<int>(pixels.H())};
    cairo_region_union_rectangle(frame->left.get(), &box);
  }
  if (cairo_region_is_empty(frame->left.get()))
    return;
  for (auto& earlier : mFrames)
    cairo_region_subtract(earlier->left.get(), frame->left.get());
  std::erase_if(mFrames, [](const auto& earlier) { return cairo_region_is_empty(earlier->left.get()); });
  mFrames.push_back(std::move(frame));
}

// Each frame is painted over the whole of its rectangles, clipped as when it was drawn: clipped to
// only what it left, Cairo would smooth some edges otherwise. The later frames then paint over it.
// A recording is first replayed whole at the image's origin: replayed into only the clipped part,
// Cairo shifts its paths before rounding them and some edges come out a shade apart.
void RecordedFrames::PaintOnto(cairo_surface_t* image)
{
  if (mFrames.empty())
    return;
  cairo_surface_t* replayed = cairo_image_surface_create(cairo_image_surface_get_format(image), cairo_image_surface_get_width(image),
                                                         cairo_image_surface_get_height(image));
  cairo_t* replay = cairo_create(replayed);
  cairo_set_operator(replay, CAIRO_OPERATOR_SOURCE);
  cairo_t* cr = cairo_create(image);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (const auto& frame : mFrames)
  {
    cairo_set_source_surface(replay, frame->recording.get(), 0.0, 0.0);
    cairo_paint(replay);
    cairo_save(cr);
    for (const IRECT& r : frame->rects)
      cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
    cairo_clip(cr);
    cairo_set_source_surface(cr, replayed, 0.0, 0.0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_destroy(replay);
  cairo_surface_destroy(replayed);
  mFrames.clear();
}

} // namespace iplug::igraphics

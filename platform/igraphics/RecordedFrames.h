#pragma once

#include <memory>
#include <vector>

#include "platform/igraphics/IRECT.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace iplug::igraphics
{

// Frames kept as recordings of their drawing and turned into pixels only where no later frame
// paints: a frame clears and repaints the whole of its rectangles, so what an earlier frame drew
// there is lost anyway.
class RecordedFrames
{
public:
  RecordedFrames();
  ~RecordedFrames();
  RecordedFrames(const RecordedFrames&) = delete;
  RecordedFrames& operator=(const RecordedFrames&) = delete;

  // A context for the next frame, of image's size.
  cairo_t* Begin(cairo_surface_t* image);
  // Ends the frame begun last, which painted inside rects.
  void End(const std::vector<IRECT>& rects);
  // Paints what the recorded frames left onto image, oldest first, and forgets them.
  void PaintOnto(cairo_surface_t* image);

private:
  struct Frame;

  std::unique_ptr<Frame> mDrawing;
  std::vector<std::unique_ptr<Frame>> mFrames;
};

} // namespace iplug::igraphics

#include <cmath>
#include <memory>

#include "platform/igraphics/FontCache.h"
#include "platform/igraphics/IGraphicsPrivate.h"

namespace iplug::igraphics
{

namespace
{

// Glyphs at the advances and in the outlines the font gives: hinted metrics round every advance to
// whole pixels, which at small sizes runs words together or splits them.
const cairo_font_options_t* UnhintedFontOptions()
{
  static const std::unique_ptr<cairo_font_options_t, void (*)(cairo_font_options_t*)> options = [] {
    std::unique_ptr<cairo_font_options_t, void (*)(cairo_font_options_t*)> made(cairo_font_options_create(),
                                                                                cairo_font_options_destroy);
    cairo_font_options_set_hint_metrics(made.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(made.get(), CAIRO_HINT_STYLE_NONE);
    return made;
  }();
  return options.get();
}

struct TextBox
{
  double mWidth = 0.0;
  double mAscent = 0.0;
  double mDescent = 0.0;
  // The glyphs' ink from the text's origin on the baseline.
  cairo_text_extents_t mInk{};
};

TextBox MeasureWith(cairo_t* cr, cairo_font_face_t* face, const IText& text, const char* str)
{
  // A text's size is the height of its line, ascender to descender, whatever the font's own
  // proportions: a size-20 label is 20 pixels tall and fits a row laid out for it.
  const double size = std::max(text.mSize, 0.1f);
  cairo_set_font_options(cr, UnhintedFontOptions());
  cairo_set_font_face(cr, face);
  cairo_set_font_size(cr, size);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  if (const double line = font.ascent + font.descent; std::isfinite(line) && line > 0.0)
  {
    cairo_set_font_size(cr, size * size / line);
    cairo_font_extents(cr, &font);
  }
  cairo_text_extents_t extents;
  cairo_text_extents(cr, str, &extents);
  return TextBox{extents.x_advance, font.ascent, font.descent, extents};
}

// The text box's left and top edges in bounds per the alignment.
void Place(const IText& text, const TextBox& box, const IRECT& bounds, double& left, double& top)
{
  switch (text.mAlign)
  {
    case EAlign::Near: left = bounds.L; break;
    case EAlign::Far: left = bounds.R - box.mWidth; break;
    default: left = bounds.MW() - box.mWidth / 2.0; break;
  }
  const double height = box.mAscent + box.mDescent;
  switch (text.mVAlign)
  {
    case EVAlign::Top: top = bounds.T; break;
    case EVAlign::Bottom: top = bounds.B - height; break;
    default: top = bounds.MH() - height / 2.0; break;
  }
}

} // namespace

float IGraphics::MeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  if (!str || !std::isfinite(text.mSize))
    return 0.f;
  cairo_t* cr = mImageContext.get();
  cairo_save(cr);
  const TextBox box = MeasureWith(cr, mFonts->Get(text.mFont), text, str);
  cairo_restore(cr);
  if (IsFinite(bounds))
  {
    double left = 0.0;
    double top = 0.0;
    Place(text, box, bounds, left, top);
    bounds = IRECT(static_cast<float>(left), static_cast<float>(top), static_cast<float>(left + box.mWidth),
                   static_cast<float>(top + box.mAscent + box.mDescent));
  }
  return static_cast<float>(box.mWidth);
}

void IGraphics::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend)
{
  if (!str || !*str || !IsFinite(bounds) || !std::isfinite(text.mSize) || text.mSize <= 0.f)
    return;
  cairo_t* cr = Context();
  PathClear();
  const TextBox box = MeasureWith(cr, mFonts->Get(text.mFont), text, str);
  double left = 0.0;
  double top = 0.0;
  Place(text, box, bounds, left, top);
  SetSourcePattern(cr, text.mFGColor, blend);
  const double baseline = top + box.mAscent;
  // A pixel more on every side for the glyphs' anti-aliased edges.
  AddInk(IRECT(static_cast<float>(left + box.mInk.x_bearing), static_cast<float>(baseline + box.mInk.y_bearing),
               static_cast<float>(left + box.mInk.x_bearing + box.mInk.width),
               static_cast<float>(baseline + box.mInk.y_bearing + box.mInk.height))
           .GetPadded(1.f));
  // Filled as outlines: shown from the glyph cache, every glyph would land on a whole pixel.
  cairo_move_to(cr, left, baseline);
  cairo_text_path(cr, str);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
}

} // namespace iplug::igraphics

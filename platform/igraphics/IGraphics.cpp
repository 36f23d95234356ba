/*
 * Owns the editor's controls and paints them with Cairo, repainting only what changed. Each frame
 * gathers dirty rectangles from the extra dirty box and from the dirty controls' old and new
 * extents. It clears those rectangles, redraws every visible control that meets them, and tracks
 * the ink each control lays down. A control whose ink reaches past the frame gets one more pass in
 * the same frame; anything beyond that waits for the next frame. The file also reads pixels back,
 * writes PNG files and sends parameter values to the controls bound to them.
 */
#include "platform/igraphics/IGraphics.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <new>

#include "platform/igraphics/FontCache.h"
#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphicsPrivate.h"
#include "platform/igraphics/IPanelControl.h"
#include "platform/igraphics/PromptOverlays.h"

namespace iplug::igraphics
{

IGraphics* MakeGraphics(IEditorDelegate& dlg, int width, int height, int fps, float scale)
{
  // The caller owns the returned object.
  return new IGraphics(dlg, width, height, fps, scale);
}

// Width and height are raised to at least 1, and a non-positive fps or scale falls back to 60 or
// 1. The surface and context are built from the clamped mWidth and mHeight, so those members must
// stay declared before mSurface and mImageContext.
IGraphics::IGraphics(IEditorDelegate& dlg, int w, int h, int fps, float scale)
: mDelegate(dlg)
, mWidth(std::max(w, 1))
, mHeight(std::max(h, 1))
, mFPS(fps > 0 ? fps : 60)
, mScale(scale > 0.f ? scale : 1.f)
, mFonts(std::make_unique<FontCache>())
, mSurface(MakeImageSurface(mWidth, mHeight))
, mImageContext(cairo_create(mSurface.get()), cairo_destroy)
, mPrompts(std::make_unique<PromptOverlays>(*this))
{
}

IGraphics::~IGraphics()
{
  // Pending prompts refer to controls: drop them without answers before the controls go.
  mPrompts.reset();
  mLayers.clear();
  RemoveAllControls();
}

bool IGraphics::LoadFont(const char* fontID, const char* fileName)
{
  // Fonts are searched in order: the resource folder itself, its fonts subfolder, then the build's
  // resources fonts folder.
  std::vector<std::string> folders;
  if (!mResourcePath.empty())
  {
    folders.push_back(mResourcePath);
    folders.push_back((std::filesystem::path(mResourcePath) / "fonts").string());
  }
#ifdef KL_RESOURCES_DIR
  folders.push_back(std::string(KL_RESOURCES_DIR) + "/fonts");
#endif
  return mFonts->Load(fontID, fileName, folders);
}

bool IGraphics::IsFontLoaded(const char* fontID) const
{
  return mFonts->IsLoaded(fontID);
}

IControl* IGraphics::AttachControl(IControl* control, int ctrlTag, const char* group)
{
  // A null control is not attached, and nullptr is returned.
  if (!control)
    return nullptr;
  mControls.emplace_back(control);
  // The delegate, graphics and tag are bound before OnInit, so OnInit and OnResize can already
  // reach them.
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  control->SetTagAndGroup(ctrlTag, group);
  control->OnInit();
  control->OnResize();
  control->SetDirty(false);
  return control;
}

IControl* IGraphics::AttachPanelBackground(const IPattern& pattern)
{
  auto* panel = new IPanelControl(GetBounds(), pattern);
  panel->SetDelegate(mDelegate);
  panel->SetGraphics(this);
  // It is inserted at the front, so it is drawn first, under every other control. It gets no tag
  // or group.
  mControls.emplace(mControls.begin(), panel);
  panel->OnInit();
  panel->OnResize();
  panel->SetDirty(false);
  return panel;
}

IControl* IGraphics::GetControlWithTag(int ctrlTag) const
{
  if (ctrlTag == kNoTag)
    return nullptr;
  // When several controls share a tag, the earliest attached one is returned.
  for (const auto& control : mControls)
    if (control->GetTag() == ctrlTag)
      return control.get();
  return nullptr;
}

void IGraphics::ForControlInGroup(const char* group, const std::function<void(IControl*)>& func)
{
  // A null group matches controls whose group is empty, which is AttachControl's default.
  const std::string name = group ? group : "";
  for (const auto& control : mControls)
    if (name == control->GetGroup())
      func(control.get());
}

void IGraphics::ForAllControls(const std::function<void(IControl*)>& func)
{
  for (const auto& control : mControls)
    func(control.get());
}

IControl* IGraphics::GetControl(int idx) const
{
  if (idx < 0 || idx >= NControls())
    return nullptr;
  return mControls[static_cast<std::size_t>(idx)].get();
}

void IGraphics::SetAllControlsDirty()
{
  for (const auto& control : mControls)
    control->SetDirty(false);
}

void IGraphics::RemoveAllControls()
{
  // The raw capture and mouse-over pointers are cleared before the controls they point into are
  // destroyed.
  mCapturedControl = nullptr;
  mMouseOverControl = nullptr;
  mControls.clear();
}

double IGraphics::GetClockMs() const
{
  if (mClockMs)
    return mClockMs();
  using namespace std::chrono;
  // The steady clock's epoch is arbitrary, so only differences between readings mean anything.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void IGraphics::MarkDirtyRegion(const IRECT& r)
{
  // Rectangles are merged into one bounding box until DrawFrame resets it. Marking (0,0,10,10) and
  // then (90,90,100,100) dirties (0,0,100,100).
  if (IsFinite(r))
    mExtraDirty = mExtraDirty.Union(r);
}

void IGraphics::GetDirtyRects(std::vector<IRECT>& rects) const
{
  rects.clear();
  const auto add = [&](const IRECT& r) {
    if (r.Empty() || !IsFinite(r))
      return;
    const IRECT aligned = r.GetPixelAligned().Intersect(GetBounds());
    if (!aligned.Empty())
      rects.push_back(aligned);
  };
  // The first frame always repaints the whole window, whatever is marked.
  if (mFirstFrame)
  {
    add(GetBounds());
    return;
  }
  add(mExtraDirty);
  // The extent a control last drew (rectangle and ink), and its rectangle now.
  for (const auto& control : mControls)
  {
    // A dirty hidden control adds only its old extent, so its last ink gets erased.
    if (!control->IsDirty())
      continue;
    add(control->GetLastDrawnRECT());
    if (!control->IsHidden())
      add(control->GetRECT());
  }
}

IRECT IGraphics::GetDirtyRegion() const
{
  std::vector<IRECT> rects;
  GetDirtyRects(rects);
  IRECT region;
  for (const IRECT& r : rects)
    region = region.Union(r);
  return region;
}

bool IGraphics::MeetsFrame(const IRECT& r) const
{
  // True when any single frame rectangle overlaps r.
  return std::any_of(mFrameRects.begin(), mFrameRects.end(), [&](const IRECT& dirty) { return dirty.Intersects(r); });
}

bool IGraphics::FrameCovers(const IRECT& r) const
{
  // r must fit inside one frame rectangle. Two adjacent rectangles that cover r between them do
  // not count.
  return std::any_of(mFrameRects.begin(), mFrameRects.end(), [&](const IRECT& dirty) { return dirty.Contains(r); });
}

void IGraphics::ClipToFrame(cairo_t* cr) const
{
  // Overlapping rectangles add up to their union under the winding rule.
  const cairo_fill_rule_t rule = cairo_get_fill_rule(cr);
  // Cairo's clip uses the fill rule in force at cairo_clip. The caller's rule is restored
  // afterwards, so later fills are unaffected.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(cr);
  for (const IRECT& r : mFrameRects)
    cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
  cairo_clip(cr);
  cairo_set_fill_rule(cr, rule);
}

void IGraphics::AdvanceAnimations()
{
  // One clock reading serves every control, so animations in a frame stay in step.
  const double now = GetClockMs();
  for (const auto& control : mControls)
    if (control->GetAnimation())
      control->AdvanceAnimation(now);
}

IRECT IGraphics::RenderFrame()
{
  // Pending recorded frames go into the image first, so the incremental draw lands on an
  // up-to-date picture.
  mRecordedFrames.PaintOnto(mSurface.get());
  return DrawFrame(mImageContext.get());
}

void IGraphics::RecordFrame()
{
  // The recorder's context collects this frame, and End keeps it together with the rectangles it
  // repainted.
  DrawFrame(mRecordedFrames.Begin(mSurface.get()));
  mRecordedFrames.End(mFrameRects);
}

void IGraphics::DrawAll()
{
  // A window-sized extra dirty box makes GetDirtyRects return the whole window.
  mExtraDirty = GetBounds();
  RenderFrame();
}

IRECT IGraphics::DrawFrame(cairo_t* target)
{
  if (!target)
    return IRECT();
  AdvanceAnimations();
  // Only the dirty controls' extents are repainted, not the box around them: a read-out on the
  // left and the analyzer on the right would otherwise repaint the whole window.
  GetDirtyRects(mFrameRects);
  if (mFrameRects.empty())
    return IRECT();
  // Regions marked from here on, including by the second pass below, belong to the next frame.
  mExtraDirty = IRECT();
  mTarget = target;
  cairo_save(target);
  if (std::vector<IRECT> beyond = RepaintControls(true); !beyond.empty())
  {
    // Ink that reached past the repainted area (a control drawn for the first time, or farther
    // out than before) is repainted in the same frame; a second overreach waits for the next.
    std::vector<IRECT> repainted = std::move(mFrameRects);
    mFrameRects = std::move(beyond);
    // The second pass clears no dirty flags, and whatever still reaches past it is marked dirty
    // for the next frame.
    for (const IRECT& r : RepaintControls(false))
      MarkDirtyRegion(r);
    repainted.insert(repainted.end(), mFrameRects.begin(), mFrameRects.end());
    mFrameRects = std::move(repainted);
  }
  IRECT region;
  for (const IRECT& r : mFrameRects)
    region = region.Union(r);
  // Tooltip and prompts draw over the controls, clipped to the bounds and, per ApplyClip, to this
  // frame's rectangles.
  ApplyClip(GetBounds());
  DrawTooltip(region);
  mPrompts->Draw(region);
  cairo_restore(target);
  mTarget = nullptr;
  mFirstFrame = false;
  return region;
}

std::vector<IRECT> IGraphics::RepaintControls(bool clearDirty)
{
  ApplyClip(GetBounds());
  // The clip limits this clear to the frame's rectangles, leaving the rest of the previous frame
  // in place.
  cairo_set_operator(mTarget, CAIRO_OPERATOR_CLEAR);
  cairo_paint(mTarget);
  cairo_set_operator(mTarget, CAIRO_OPERATOR_OVER);
  std::vector<IRECT> beyond;
  for (std::size_t i = 0; i < mControls.size(); ++i)
  {
    IControl* control = mControls[i].get();
    if (control->IsHidden())
    {
      // A hidden control's last extent is forgotten, so it is not erased again on a later frame.
      control->ClearDirty();
      control->SetLastDrawnRECT(IRECT());
      continue;
    }
    if (const IRECT drawn = DrawControl(control, clearDirty); !drawn.Empty())
      beyond.push_back(drawn);
  }
  return beyond;
}

IRECT IGraphics::DrawControl(IControl* control, bool clearDirty)
{
  const IRECT rect = control->GetRECT();
  if (!IsFinite(rect))
  {
    control->ClearDirty();
    return IRECT();
  }
  const IRECT lastDrawn = control->GetLastDrawnRECT();
  // The old extent counts too, so a control that shrank or moved still redraws when its former
  // area is repainted.
  if (!MeetsFrame(rect.GetPixelAligned().Union(lastDrawn)))
    return IRECT();
  if (clearDirty)
    control->ClearDirty();
  cairo_t* cr = mTarget;
  cairo_save(cr);
  mInkClip = GetBounds();
  // The ink starts as the control's own rectangle and is widened by AddInk while Draw runs.
  mInk = rect.GetPixelAligned().Intersect(mInkClip);
  mTracksInk = true;
  ApplyClip(mInkClip);
  cairo_new_path(cr);
  control->Draw(*this);
  mTracksInk = false;
  // A control that left layers open would leave later controls drawing into them.
  mLayers.clear();
  cairo_restore(cr);
  const IRECT drawn = mInk.GetPixelAligned();
  control->SetLastDrawnRECT(drawn);
  // For example, rect (10,10,50,30) drawn before as (10,10,50,30) now drawing a label out to x=60
  // gives (10,10,60,30). That is not inside the old extent, so it is returned unless one frame
  // rectangle covers it.
  return lastDrawn.Contains(drawn) || FrameCovers(drawn) ? IRECT() : drawn;
}

IColor IGraphics::GetPixel(int x, int y) const
{
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
    return COLOR_TRANSPARENT;
  mRecordedFrames.PaintOnto(mSurface.get());
  // Cairo requires a flush before its image data is read directly.
  cairo_surface_flush(mSurface.get());
  const unsigned char* data = cairo_image_surface_get_data(mSurface.get());
  const int stride = cairo_image_surface_get_stride(mSurface.get());
  const auto pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
  const int a = static_cast<int>((pixel >> 24) & 0xff);
  if (a == 0)
    return COLOR_TRANSPARENT;
  // Cairo stores premultiplied ARGB32, so each channel is divided by alpha with rounding. With
  // a=128 and c=64, (64*255+64)/128 gives 128.
  const auto unpremultiply = [a](uint32_t c) { return static_cast<int>((c * 255 + static_cast<uint32_t>(a) / 2) / static_cast<uint32_t>(a)); };
  return IColor(a, unpremultiply((pixel >> 16) & 0xff), unpremultiply((pixel >> 8) & 0xff), unpremultiply(pixel & 0xff));
}

bool IGraphics::WritePNG(const char* path) const
{
  if (!path || !*path)
    return false;
  // Written beside the target and renamed over it, so a failed write leaves no partial file.
  const std::filesystem::path target(path);
  const std::filesystem::path temporary = target.string() + ".partial";
  mRecordedFrames.PaintOnto(mSurface.get());
  cairo_surface_flush(mSurface.get());
  std::error_code ec;
  // errno is cleared first, so an ENOMEM seen after a PNG error belongs to this write.
  errno = 0;
  const cairo_status_t written = cairo_surface_write_to_png(mSurface.get(), temporary.c_str());
  const bool outOfMemory = written == CAIRO_STATUS_NO_MEMORY || (written == CAIRO_STATUS_PNG_ERROR && errno == ENOMEM);
  if (written != CAIRO_STATUS_SUCCESS)
  {
    // What the system said of the failed write stays for the caller.
    const int reason = written == CAIRO_STATUS_WRITE_ERROR ? errno : 0;
    std::filesystem::remove(temporary, ec);
    errno = reason;
    // Memory that ran out, here, in the PNG library's compressor or in a frame drawn before, is
    // said as everywhere else.
    if (outOfMemory)
      throw std::bad_alloc();
    return false;
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec)
  {
    // The rename's error code is handed back through errno, since the remove below reuses ec.
    const int reason = ec.value();
    std::filesystem::remove(temporary, ec);
    errno = reason;
    return false;
  }
  return true;
}

namespace
{

// Every value bound to the parameter takes the new value, in every control but the one skipped.
void SetBoundValues(const std::vector<std::unique_ptr<IControl>>& controls, const IControl* skipped, int paramIdx,
                    double normalizedValue)
{
  for (const auto& control : controls)
  {
    if (control.get() == skipped)
      continue;
    for (int v = 0; v < control->NVals(); ++v)
      if (control->GetParamIdx(v) == paramIdx)
        control->SetValueFromDelegate(normalizedValue, v);
  }
}

} // namespace

void IGraphics::UpdatePeers(IControl* caller, int paramIdx, double normalizedValue)
{
  // Negative parameter indices are ignored. The caller is skipped because it already holds the
  // value.
  if (paramIdx >= 0)
    SetBoundValues(mControls, caller, paramIdx, normalizedValue);
}

void IGraphics::SetControlValueFromDelegate(int paramIdx, double normalizedValue)
{
  // The captured control is skipped, so a value pushed back during a drag does not override the
  // user's gesture. Non-finite values are dropped.
  if (paramIdx >= 0 && std::isfinite(normalizedValue))
    SetBoundValues(mControls, mCapturedControl, paramIdx, normalizedValue);
}

} // namespace iplug::igraphics

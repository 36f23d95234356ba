#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/igraphics/IGraphicsConstants.h"
#include "platform/igraphics/IGraphicsStructs.h"
#include "platform/igraphics/ILayer.h"
#include "platform/igraphics/IPopupMenu.h"
#include "platform/igraphics/RecordedFrames.h"
#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/WDLString.h"

typedef struct _cairo cairo_t;

namespace iplug::igraphics
{

using iplug::IEditorDelegate;

class IControl;
class FontCache;
class PromptOverlays;

// The editor's drawing context: owns the controls, draws them with Cairo into an off-screen
// image (or any cairo_t a window back end hands in), dispatches mouse and key events to them and
// shows pop-up menus, text entry, message boxes and tooltips inside the window.
// User-interface thread only.
//
// Angles are degrees, 0 at 12 o'clock, clockwise positive. A null blend draws opaque.
class IGraphics
{
public:
  IGraphics(IEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // ---- identity and resources
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  IRECT GetBounds() const { return IRECT(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)); }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mScale; }
  IEditorDelegate* GetDelegate() const { return &mDelegate; }

  void SetBundleID(const char* bundleID) { mBundleID = bundleID ? bundleID : ""; }
  void SetSharedResourcesSubPath(const char* subPath) { mSharedResourcesSubPath = subPath ? subPath : ""; }
  void SetModuleHandle(void* handle) { mModuleHandle = handle; }
  // Folder searched first for fonts; the build's resources/fonts folder comes after it.
  void SetResourcePath(const char* folder) { mResourcePath = folder ? folder : ""; }
  const char* GetResourcePath() const { return mResourcePath.c_str(); }

  // ---- fonts
  // Loads a TTF file under an ID; false when the file is missing or not a font.
  bool LoadFont(const char* fontID, const char* fileName);
  bool IsFontLoaded(const char* fontID) const;

  // ---- controls
  // Takes ownership, binds the control, calls OnInit then OnResize and marks it dirty.
  IControl* AttachControl(IControl* control, int ctrlTag = kNoTag, const char* group = "");
  // A mouse-ignoring panel over the whole window, always first in draw order.
  IControl* AttachPanelBackground(const IPattern& pattern);
  // Null when no control has the tag; kNoTag is never found.
  IControl* GetControlWithTag(int ctrlTag) const;
  void ForControlInGroup(const char* group, const std::function<void(IControl*)>& func);
  void ForAllControls(const std::function<void(IControl*)>& func);
  int NControls() const { return static_cast<int>(mControls.size()); }
  IControl* GetControl(int idx) const;
  // Marks every control dirty without triggering actions.
  void SetAllControlsDirty();
  void RemoveAllControls();

  // ---- frames
  // A control's drawing is not clipped to its rectangle: what it draws outside (labels, marks)
  // shows, and the extent it covered (rectangle and ink) is repainted when it changes.
  // Draws what changed into the off-screen image; returns the repainted region (empty: none).
  IRECT RenderFrame();
  // The same into a surface of the window's size that holds the previous frame.
  IRECT DrawFrame(cairo_t* target);
  // The same for a frame whose picture may never be looked at: the controls change as they do in
  // RenderFrame, but its pixels are made only where no later frame paints over them, when the
  // off-screen image is next drawn or read.
  void RecordFrame();
  // The rectangles the next frame would repaint, each pixel-aligned inside the window (none:
  // nothing to draw). They may overlap; their union is the dirty region.
  void GetDirtyRects(std::vector<IRECT>& rects) const;
  IRECT GetDirtyRegion() const;
  // The rectangles the last frame repainted, as GetDirtyRects gave them then: a window copies these.
  const std::vector<IRECT>& GetFrameRects() const { return mFrameRects; }
  // Marks everything dirty and renders.
  void DrawAll();
  cairo_surface_t* GetSurface() const { return mSurface.get(); }
  // Straight-alpha colour of a pixel of the off-screen image; transparent outside.
  IColor GetPixel(int x, int y) const;
  // False when the file cannot be written (no partial file is left), errno set where the system
  // said why; throws std::bad_alloc when memory runs out.
  bool WritePNG(const char* path) const;
  // Milliseconds on the clock animations and double-clicks run on; tests set their own.
  void SetClock(std::function<double()> clockMs) { mClockMs = std::move(clockMs); }
  double GetClockMs() const;

  // ---- mouse and keyboard (back ends and tests feed these)
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  // Pointer moved without a button.
  void OnMouseOver(float x, float y, const IMouseMod& mod);
  // Pointer left the window.
  void OnMouseOut();
  // A press at the time and place the context decides is a double-click or a single one.
  void OnMousePress(float x, float y, const IMouseMod& mod);
  // Keys reach the open prompt only; false when nothing took the key.
  bool OnKeyDown(EKey key, const char* utf8 = nullptr);

  void GetMouseDownPoint(float& x, float& y) const;
  void GetMouseLocation(float& x, float& y) const;
  IControl* GetCapturedControl() const { return mCapturedControl; }
  IControl* GetMouseOverControl() const { return mMouseOverControl; }

  // ---- mouse-over, tooltips, cursor
  void EnableMouseOver(bool enable) { mMouseOverEnabled = enable; }
  bool MouseOverEnabled() const { return mMouseOverEnabled; }
  // True also switches mouse-over on.
  void EnableTooltips(bool enable);
  bool TooltipsEnabled() const { return mTooltipsEnabled; }
  // The tooltip shown next to the pointer, or null.
  const char* GetShownTooltip() const;
  void SetMouseCursor(ECursor cursor) { mCursor = cursor; }
  ECursor GetMouseCursor() const { return mCursor; }
  // True while a captured control's style asks to hide the pointer.
  bool IsCursorHidden() const { return mCursorHidden; }

  // ---- prompts drawn inside the window
  // The result comes back through control.OnPopupMenuSelection (null menu when dismissed).
  void CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx = 0);
  IPopupMenu* GetPendingPopupMenu() const;
  // False when no menu is open or the item cannot be chosen.
  bool ChoosePopupMenuItem(int index);
  void DismissPopupMenu();

  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str = "",
                       int valIdx = 0);
  // The open text entry's current text, or null.
  const char* GetPendingTextEntry() const;
  // Replaces the text and commits; false when no entry is open.
  bool CommitTextEntry(const char* str);
  void CancelTextEntry();

  // Shown inside the window until acknowledged; returns kOK at once.
  EMsgBoxResult ShowMessageBox(const char* text, const char* caption, EMsgBoxType type,
                               IMsgBoxCompletionHandlerFunc completionHandler = nullptr);
  // Text of the last message box (empty when none was shown), and whether it is still open.
  const char* GetLastMessageBox() const { return mLastMessageBox.c_str(); }
  bool IsMessageBoxOpen() const;
  void DismissMessageBox();

  // Answers a file prompt: in = proposal (previous or proposed path), out = chosen full path.
  // False = cancelled.
  using FileDialogHandler = std::function<bool(EFileAction action, const char* ext, std::string& path)>;
  // Returns after the choice: fileName = full path and path = its folder, or fileName emptied on cancel.
  void PromptForFile(WDL_String& fileName, WDL_String& path, EFileAction action = EFileAction::Open,
                     const char* ext = "", IFileDialogCompletionHandlerFunc completionHandler = nullptr);
  // The back end's way of asking the user; without one, queued answers are used, then cancel.
  void SetFileDialogHandler(FileDialogHandler handler) { mFileDialogHandler = std::move(handler); }
  // The next file prompt is answered with this path (null: cancelled).
  void QueueFileDialogAnswer(const char* path);
  // The proposal the last file prompt showed.
  const char* GetLastFileDialogProposal() const { return mLastFileProposal.c_str(); }

  // True while a menu, text entry or message box takes the mouse and keys.
  bool IsPromptOpen() const;

  // ---- layers and bitmaps
  // Later drawing goes to a new transparent surface covering r (clipped to it) until EndLayer.
  void StartLayer(IControl* owner, const IRECT& r, bool cacheable = false);
  ILayerPtr EndLayer();
  void DrawLayer(const ILayerPtr& layer, const IBlend* blend = nullptr);
  void ApplyLayerDropShadow(ILayerPtr& layer, const IShadow& shadow);
  // Unscaled copy from (srcX, srcY) of the bitmap to dest's top-left, limited to dest's size.
  void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY, const IBlend* blend = nullptr);

  // ---- paths
  void PathClear();
  void PathMoveTo(float x, float y);
  void PathLineTo(float x, float y);
  void PathClose();
  void PathRect(const IRECT& r);
  void PathRoundRect(const IRECT& r, float cornerRadius);
  void PathCircle(float cx, float cy, float r);
  // Joins from the current point with a straight line to the arc's start.
  void PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding = EWinding::CW);
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = IStrokeOptions(),
                  const IBlend* blend = nullptr);
  void PathFill(const IPattern& pattern, const IFillOptions& options = IFillOptions(), const IBlend* blend = nullptr);
  // Clip = r within the drawing area; an empty r resets the clip to the drawing area.
  void PathClipRegion(const IRECT& r = IRECT());

  // ---- shapes
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* blend = nullptr,
                float thickness = 1.f);
  void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr, float thickness = 1.f);
  void FillRect(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
  void DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend = nullptr,
                     float thickness = 1.f);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* blend = nullptr);
  void DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr, float thickness = 1.f);
  void FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
  void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr,
                  float thickness = 1.f);
  void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* blend = nullptr);
  // Clockwise from a1 to a2; a1 == a2 draws nothing, a2 < a1 wraps round.
  void DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend = nullptr,
               float thickness = 1.f, const IStrokeOptions& options = IStrokeOptions());
  // Pie: centre, arc a1 -> a2 clockwise, back to the centre.
  void FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* blend = nullptr);
  void DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax,
                      const IBlend* blend = nullptr, float thickness = 1.f);
  // Points (L + W x, B - H y); normX null spreads them evenly. Non-finite points are skipped.
  void DrawData(const IColor& color, const IRECT& bounds, float* normYPoints, int nPoints,
                float* normXPoints = nullptr, const IBlend* blend = nullptr, float thickness = 1.f, bool fill = false);

  // ---- text
  // Aligned in bounds by the text's alignment, not clipped to them; null or empty draws nothing.
  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* blend = nullptr);
  // Returns the width and sets bounds to the text box placed per the alignment.
  float MeasureText(const IText& text, const char* str, IRECT& bounds) const;

  // ---- parameter plumbing
  // Every other attached control linked to the parameter takes the value.
  void UpdatePeers(IControl* caller, int paramIdx, double normalizedValue);
  // The delegate's push: every attached control linked to the parameter but the captured one.
  void SetControlValueFromDelegate(int paramIdx, double normalizedValue);

  // Adds an area to repaint on the next frame (overlays that closed, moved controls).
  void MarkDirtyRegion(const IRECT& r);

private:
  friend class PromptOverlays;
  struct Layer;

  cairo_t* Context() const;
  void SetSourcePattern(cairo_t* cr, const IPattern& pattern, const IBlend* blend) const;
  void Stroke(const IPattern& pattern, float thickness, const IStrokeOptions& options, const IBlend* blend,
              bool preserve);
  void Fill(const IPattern& pattern, const IFillOptions& options, const IBlend* blend);
  // Clips to r; while a frame draws into the window, also to the frame's dirty rectangles.
  void ApplyClip(const IRECT& r);
  bool MeetsFrame(const IRECT& r) const;
  bool FrameCovers(const IRECT& r) const;
  void ClipToFrame(cairo_t* cr) const;
  IRECT DrawingArea() const;
  // Clears the frame's rectangles and draws the controls that meet them; returns the extents
  // that controls drew past them. Without clearDirty (a second pass) the flags set during the
  // frame stay for the next one.
  std::vector<IRECT> RepaintControls(bool clearDirty);
  // Draws the control if its extent meets the frame; returns its new extent when that reaches
  // past what the frame repaints (else empty).
  IRECT DrawControl(IControl* control, bool clearDirty);
  // While a control draws into the window: widens its drawn extent by r (within its clip).
  void AddInk(const IRECT& r);
  void AddStrokeInk(cairo_t* cr, float thickness, const IStrokeOptions& options);
  void AdvanceAnimations();
  IControl* HitTest(float x, float y) const;
  // Records a press and captures the control under it; the control to hand the press to, if any.
  IControl* BeginPress(float x, float y);
  void UpdateMouseOver(float x, float y, const IMouseMod& mod);
  void SetMouseLocation(float x, float y);
  void ReleaseCapture();
  void UpdateTooltip();
  void DrawTooltip(const IRECT& region);

  IEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mFPS;
  float mScale;
  std::string mBundleID;
  std::string mSharedResourcesSubPath;
  void* mModuleHandle = nullptr;
  std::string mResourcePath;

  std::unique_ptr<FontCache> mFonts;
  std::vector<std::unique_ptr<IControl>> mControls;
  std::shared_ptr<cairo_surface_t> mSurface;
  std::unique_ptr<cairo_t, void (*)(cairo_t*)> mImageContext;
  cairo_t* mTarget = nullptr;
  std::vector<std::unique_ptr<Layer>> mLayers;
  // The rectangles the frame being drawn (or the last one) repaints.
  std::vector<IRECT> mFrameRects;
  // Frames not yet in the off-screen image.
  mutable RecordedFrames mRecordedFrames;
  // While a control draws into the window: its extent so far and the clip it set.
  bool mTracksInk = false;
  IRECT mInk;
  IRECT mInkClip;
  IRECT mExtraDirty;
  bool mFirstFrame = true;
  std::function<double()> mClockMs;

  IControl* mCapturedControl = nullptr;
  IControl* mMouseOverControl = nullptr;
  float mMouseX = -1.f;
  float mMouseY = -1.f;
  float mMouseDownX = -1.f;
  float mMouseDownY = -1.f;
  double mLastPressMs = -1e9;
  bool mMouseOverEnabled = false;
  bool mTooltipsEnabled = false;
  bool mCursorHidden = false;
  ECursor mCursor = ECursor::ARROW;
  IRECT mTooltipRect;

  std::unique_ptr<PromptOverlays> mPrompts;
  std::string mLastMessageBox;
  std::string mLastFileProposal;
  FileDialogHandler mFileDialogHandler;
  std::vector<std::pair<bool, std::string>> mQueuedFileAnswers;
};

// The names the plug-in's make-graphics function constructs; one Cairo implementation.
class IGraphicsMac : public IGraphics
{
public:
  using IGraphics::IGraphics;
};

class IGraphicsWin : public IGraphics
{
public:
  using IGraphics::IGraphics;
};

IGraphics* MakeGraphics(IEditorDelegate& dlg, int width, int height, int fps = 60, float scale = 1.f);

} // namespace iplug::igraphics

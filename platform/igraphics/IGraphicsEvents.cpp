/*
 * Routes mouse and key input, tooltips and prompts through IGraphics. A hit test picks the
 * front-most control that can take the mouse. A press captures that control, which then gets drag
 * and release events until ReleaseCapture. For a control bound to a parameter, the press starts a
 * host change and the release ends it. While a prompt overlay is open it takes presses, moves and
 * keys instead of the controls. File prompts are answered by an installed handler or by queued
 * answers, in that order.
 */
#include <filesystem>

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphicsPrivate.h"
#include "platform/igraphics/IVectorBase.h"
#include "platform/igraphics/PromptOverlays.h"

namespace iplug::igraphics
{

namespace
{

bool HidesCursor(const IControl* control)
{
  // Only vector-style controls can ask to hide the cursor.
  const auto* vector = dynamic_cast<const IVectorBase*>(control);
  return vector && vector->GetStyle().hideCursor;
}

} // namespace

IControl* IGraphics::HitTest(float x, float y) const
{
  // Controls are searched from last to first, so a control added later, drawn on top, wins where
  // controls overlap.
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
  {
    const IControl* control = it->get();
    // Hidden, disabled and mouse-ignoring controls let the point fall through to controls beneath
    // them.
    if (control->IsHidden() || control->IsDisabled() || control->GetIgnoreMouse())
      continue;
    if (control->GetTargetRECT().Contains(x, y))
      return it->get();
  }
  return nullptr;
}

void IGraphics::SetMouseLocation(float x, float y)
{
  mMouseX = x;
  mMouseY = y;
}

void IGraphics::GetMouseDownPoint(float& x, float& y) const
{
  x = mMouseDownX;
  y = mMouseDownY;
}

void IGraphics::GetMouseLocation(float& x, float& y) const
{
  x = mMouseX;
  y = mMouseY;
}

IControl* IGraphics::BeginPress(float x, float y)
{
  if (!AllFinite({x, y}))
    return nullptr;
  SetMouseLocation(x, y);
  mMouseDownX = x;
  mMouseDownY = y;
  // With a prompt open the press goes to the prompt, and no control is hit or captured.
  if (mPrompts->IsOpen())
  {
    mPrompts->OnMouseDown(x, y);
    return nullptr;
  }
  IControl* control = HitTest(x, y);
  // A press on empty space stores null here and so clears any capture.
  mCapturedControl = control;
  UpdateTooltip();
  if (!control)
    return nullptr;
  mCursorHidden = HidesCursor(control);
  // Starts the host parameter change that ReleaseCapture ends.
  if (control->GetParamIdx() >= 0)
    mDelegate.BeginInformHostOfParamChangeFromUI(control->GetParamIdx());
  return control;
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (IControl* control = BeginPress(x, y))
    control->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  if (IControl* control = BeginPress(x, y))
    control->OnMouseDblClick(x, y, mod);
}

void IGraphics::OnMousePress(float x, float y, const IMouseMod& mod)
{
  if (!AllFinite({x, y}))
    return;
  const double now = GetClockMs();
  // A press counts as a double click when it comes soon enough after the last one and lands close
  // enough to the last down point, which BeginPress records.
  const bool doubleClick = now - mLastPressMs <= kDoubleClickIntervalMs &&
                           std::abs(x - mMouseDownX) <= kDoubleClickDistance &&
                           std::abs(y - mMouseDownY) <= kDoubleClickDistance;
  // A third press starts a new pair.
  mLastPressMs = doubleClick ? -1e9 : now;
  if (doubleClick)
    OnMouseDblClick(x, y, mod);
  else
    OnMouseDown(x, y, mod);
}

void IGraphics::ReleaseCapture()
{
  IControl* control = mCapturedControl;
  mCapturedControl = nullptr;
  // The cursor shows again whenever capture ends, whichever control hid it.
  mCursorHidden = false;
  // The end of the host change is sent only for parameter controls, matching BeginPress.
  if (control && control->GetParamIdx() >= 0)
    mDelegate.EndInformHostOfParamChangeFromUI(control->GetParamIdx());
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  if (!AllFinite({x, y}))
    return;
  SetMouseLocation(x, y);
  // The release goes to the captured control even when the pointer has left it.
  if (IControl* control = mCapturedControl)
  {
    control->OnMouseUp(x, y, mod);
    ReleaseCapture();
  }
  // Mouse-over is not updated during capture, so it is worked out again here with no modifiers.
  if (mMouseOverEnabled && !mPrompts->IsOpen())
    UpdateMouseOver(x, y, IMouseMod());
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  if (!AllFinite({x, y, dX, dY}))
    return;
  SetMouseLocation(x, y);
  // A drag with no captured control is dropped.
  if (mCapturedControl)
    mCapturedControl->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d)
{
  if (!AllFinite({x, y, d}))
    return;
  SetMouseLocation(x, y);
  if (mPrompts->IsOpen())
    return;
  // The wheel goes to the control under the pointer, not to a captured one.
  if (IControl* control = HitTest(x, y))
    control->OnMouseWheel(x, y, mod, d);
}

void IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  if (!AllFinite({x, y}))
    return;
  SetMouseLocation(x, y);
  if (mPrompts->IsOpen())
  {
    mPrompts->OnMouseOver(x, y);
    return;
  }
  if (mMouseOverEnabled && !mCapturedControl)
    UpdateMouseOver(x, y, mod);
  UpdateTooltip();
}

void IGraphics::UpdateMouseOver(float x, float y, const IMouseMod& mod)
{
  IControl* control = HitTest(x, y);
  // The old control is told only when the hovered control changes. The current one is told on
  // every move.
  if (control != mMouseOverControl && mMouseOverControl)
    mMouseOverControl->OnMouseOut();
  mMouseOverControl = control;
  if (control)
    control->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOut()
{
  if (mMouseOverControl)
    mMouseOverControl->OnMouseOut();
  mMouseOverControl = nullptr;
  // -1 marks the pointer as outside the view.
  mMouseX = -1.f;
  mMouseY = -1.f;
  UpdateTooltip();
}

bool IGraphics::OnKeyDown(EKey key, const char* utf8)
{
  // Keys reach only the prompts; controls never get them here.
  return mPrompts->OnKey(key, utf8);
}

// ---- tooltips

void IGraphics::EnableTooltips(bool enable)
{
  mTooltipsEnabled = enable;
  // Tooltips need mouse-over tracking, so enabling them turns it on. Disabling them leaves
  // tracking as it was.
  if (enable)
    mMouseOverEnabled = true;
  UpdateTooltip();
}

const char* IGraphics::GetShownTooltip() const
{
  // No tooltip shows while a control is captured or a prompt is open. An empty tooltip string
  // counts as none.
  if (!mTooltipsEnabled || !mMouseOverControl || mCapturedControl || mPrompts->IsOpen())
    return nullptr;
  const char* tip = mMouseOverControl->GetTooltip();
  return *tip ? tip : nullptr;
}

void IGraphics::UpdateTooltip()
{
  // The old box is marked dirty before it is replaced, so the next frame erases it.
  MarkDirtyRegion(mTooltipRect);
  mTooltipRect = IRECT();
  const char* tip = GetShownTooltip();
  if (!tip)
    return;
  const IText text(13.f, COLOR_BLACK, "Roboto-Regular", EAlign::Near, EVAlign::Top);
  IRECT box;
  // 6 pixels of padding on each side; DrawTooltip takes the same 6 back off.
  const float w = MeasureText(text, tip, box) + 12.f;
  const float h = box.H() + 8.f;
  // The box sits at (12, 18) from the pointer but is kept inside the view. Example: a view 400
  // wide, a box 100 wide and the mouse at x = 350 give left = 300, not 362.
  const float left = std::clamp(mMouseX + 12.f, 0.f, std::max(0.f, static_cast<float>(mWidth) - w));
  const float top = std::clamp(mMouseY + 18.f, 0.f, std::max(0.f, static_cast<float>(mHeight) - h));
  mTooltipRect = IRECT(left, top, left + w, top + h);
  MarkDirtyRegion(mTooltipRect);
}

void IGraphics::DrawTooltip(const IRECT& region)
{
  const char* tip = GetShownTooltip();
  // Nothing is drawn when the region being redrawn misses the tooltip.
  if (!tip || !mTooltipRect.Intersects(region))
    return;
  // Opaque, as desktop tooltips are: nothing of the controls under it shows through.
  FillRect(IColor(255, 255, 255, 225), mTooltipRect);
  DrawRect(IColor(255, 90, 90, 90), mTooltipRect);
  DrawText(IText(13.f, COLOR_BLACK, "Roboto-Regular", EAlign::Near, EVAlign::Middle), tip,
           mTooltipRect.GetHPadded(-6.f));
}

// ---- prompts

void IGraphics::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& anchor, int valIdx)
{
  mPrompts->OpenMenu(control, menu, anchor, valIdx);
}

IPopupMenu* IGraphics::GetPendingPopupMenu() const
{
  return mPrompts->PendingMenu();
}

bool IGraphics::ChoosePopupMenuItem(int index)
{
  return mPrompts->ChooseMenuItem(index);
}

void IGraphics::DismissPopupMenu()
{
  mPrompts->DismissMenu();
}

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str,
                                int valIdx)
{
  mPrompts->OpenTextEntry(control, text, bounds, str, valIdx);
}

const char* IGraphics::GetPendingTextEntry() const
{
  return mPrompts->PendingText();
}

bool IGraphics::CommitTextEntry(const char* str)
{
  return mPrompts->CommitText(str ? str : "");
}

void IGraphics::CancelTextEntry()
{
  mPrompts->CancelText();
}

EMsgBoxResult IGraphics::ShowMessageBox(const char* text, const char* caption, EMsgBoxType,
                                        IMsgBoxCompletionHandlerFunc completionHandler)
{
  // The text is stored and the box shown, but the box is answered with OK at once, whatever its
  // type.
  mLastMessageBox = text ? text : "";
  mPrompts->OpenMessageBox(text, caption);
  if (completionHandler)
    completionHandler(kOK);
  return kOK;
}

bool IGraphics::IsMessageBoxOpen() const
{
  return mPrompts->MessageBoxOpen();
}

void IGraphics::DismissMessageBox()
{
  mPrompts->DismissMessageBox();
}

bool IGraphics::IsPromptOpen() const
{
  return mPrompts->IsOpen();
}

void IGraphics::QueueFileDialogAnswer(const char* path)
{
  // A null path queues a cancel; any string queues an acceptance of that path.
  mQueuedFileAnswers.emplace_back(path != nullptr, path ? path : "");
}

void IGraphics::PromptForFile(WDL_String& fileName, WDL_String& path, EFileAction action, const char* ext,
                              IFileDialogCompletionHandlerFunc completionHandler)
{
  namespace fs = std::filesystem;
  const std::string extension = ext && *ext ? std::string(".") + ext : std::string();
  std::string proposal = fileName.Get();
  // For a save with a folder given, a folder that already ends in the extension is taken as the
  // whole file path. Otherwise the file name is joined onto it. Example: ext "wav", folder "out"
  // and name "take" propose "out/take".
  if (action == EFileAction::Save && path.GetLength() > 0)
  {
    const fs::path folder(path.Get());
    if (!extension.empty() && folder.extension() == extension)
      proposal = folder.string();
    else
      proposal = (folder / fileName.Get()).string();
  }
  else if (proposal.empty())
    proposal = path.Get();
  mLastFileProposal = proposal;

  std::string chosen = proposal;
  bool ok = false;
  // An installed handler wins over queued answers. Queued answers are used first in, first out.
  // With neither, the prompt counts as cancelled.
  if (mFileDialogHandler)
    ok = mFileDialogHandler(action, ext ? ext : "", chosen);
  else if (!mQueuedFileAnswers.empty())
  {
    ok = mQueuedFileAnswers.front().first;
    chosen = mQueuedFileAnswers.front().second;
    mQueuedFileAnswers.erase(mQueuedFileAnswers.begin());
  }
  // An empty answer counts as a cancel and clears fileName.
  if (ok && chosen.empty())
    ok = false;
  if (!ok)
    fileName.Set("");
  else
  {
    // A save answer without the extension gets it added, so "out/take" becomes "out/take.wav".
    // path becomes the file's parent folder.
    if (action == EFileAction::Save && !extension.empty() && fs::path(chosen).extension() != extension)
      chosen += extension;
    fileName.Set(chosen.c_str());
    path.Set(fs::path(chosen).parent_path().string().c_str());
  }
  if (completionHandler)
    completionHandler(fileName, path);
}

} // namespace iplug::igraphics

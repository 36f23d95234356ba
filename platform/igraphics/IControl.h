#pragma once

#include <string>
#include <vector>

#include "platform/igraphics/IGraphicsConstants.h"
#include "platform/igraphics/IGraphicsStructs.h"
#include "platform/igraphics/IPopupMenu.h"
#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/IParam.h"

namespace iplug::igraphics
{

class IGraphics;

using iplug::IParam;

// One element of the editor: a draw rectangle, a target rectangle for the mouse, value slots
// that may be linked to parameters, and an action run when the user changes it.
// Works bound to a delegate and context without being attached (its owner draws it and
// forwards events), and does nothing harmful while unbound.
class IControl
{
public:
  IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr);
  IControl(const IRECT& bounds, IActionFunction actionFunc);
  virtual ~IControl() = default;
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  virtual void Draw(IGraphics& g) = 0;

  // Called once at attach time, then OnResize; owners may call both again at any time.
  virtual void OnInit() {}
  virtual void OnResize() {}
  virtual void OnRescale() {}

  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  // Default: a click when double-click-as-click is set, else the default value.
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();

  // Default: the value behind the chosen item for the parameter at valIdx (null menu:
  // dismissed): in the prompt's own menu its display text's value, in any other its index.
  virtual void OnPopupMenuSelection(IPopupMenu* menu, int valIdx);
  virtual void OnTextEntryCompletion(const char* str, int valIdx);
  virtual void OnEndAnimation();

  // ---- value slots
  void SetNVals(int nVals);
  int NVals() const { return static_cast<int>(mVals.size()); }
  double GetValue(int valIdx = 0) const;
  // Clamped to 0..1; no notification and no redraw.
  void SetValue(double value, int valIdx = 0);
  int GetParamIdx(int valIdx = 0) const;
  void SetParamIdx(int paramIdx, int valIdx = 0);
  // The linked parameter, null when unlinked or unbound.
  IParam* GetParam(int valIdx = 0) const;
  // The first slot linked to the parameter, or kNoValIdx.
  int LinkedToParam(int paramIdx) const;
  virtual int GetValIdxForPos(float x, float y) const;

  // Only a changed value is taken; marks dirty without an action.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  virtual void SetValueFromUserInput(double value, int valIdx = 0);
  virtual void SetValueToDefault(int valIdx = kNoValIdx);
  // Marks for redraw; with triggerAction sends the addressed slots' parameters, updates the
  // peers and then runs the action.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  bool IsDirty() const { return mDirty; }
  // The context clears the flag just before drawing.
  void ClearDirty() { mDirty = false; }

  void SetActionFunction(IActionFunction actionFunc) { mActionFunc = std::move(actionFunc); }
  IActionFunction GetActionFunction() const { return mActionFunc; }

  // ---- state
  virtual void Hide(bool hide);
  bool IsHidden() const { return mHide; }
  // Disabled controls draw at GRAYED_ALPHA through their blend and take no input.
  virtual void SetDisabled(bool disable);
  bool IsDisabled() const { return mDisabled; }
  const IBlend* GetBlend() const { return &mBlend; }

  // ---- geometry
  const IRECT& GetRECT() const { return mRECT; }
  // Moves the draw rectangle only; clears the hover flag and lays out again.
  void SetRECT(const IRECT& bounds);
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetTargetRECT(const IRECT& bounds) { mTargetRECT = bounds; }
  void SetTargetAndDrawRECTs(const IRECT& bounds);
  // Moves the top-left corner to (x, y), inside the window where the control fits (negative
  // coordinates become 0); both rectangles keep their sizes.
  void SetPosition(float x, float y);

  // ---- binding
  void SetDelegate(IEditorDelegate& dlg) { mDelegate = &dlg; }
  IEditorDelegate* GetDelegate() const { return mDelegate; }
  void SetGraphics(IGraphics* graphics) { mGraphics = graphics; }
  IGraphics* GetUI() const { return mGraphics; }

  // ---- mouse behaviour
  bool GetMouseIsOver() const { return mMouseIsOver; }
  void SetDblAsSingleClick(bool single) { mDblAsSingleClick = single; }
  bool GetDblAsSingleClick() const { return mDblAsSingleClick; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }

  // ---- prompts
  void DisablePrompt(bool disable) { mDisablePrompt = disable; }
  bool GetPromptDisabled() const { return mDisablePrompt; }
  // A menu of the display texts for an enum or bool parameter, else a text entry with the
  // current value; both over bounds.
  virtual void PromptUserInput(const IRECT& bounds, int valIdx = 0);
  virtual void PromptUserInput(int valIdx = 0);

  void SetTooltip(const char* str) { mTooltip = str ? str : ""; }
  const char* GetTooltip() const { return mTooltip.c_str(); }
  int GetTag() const { return mTag; }
  const char* GetGroup() const { return mGroup.c_str(); }
  // Set by the context when attaching.
  void SetTagAndGroup(int tag, const char* group);

  // ---- animation (progress 0..1 over the duration, advanced by the context each frame)
  void SetAnimation(IAnimationFunction func, int durationMs);
  IAnimationFunction GetAnimation() const { return mAnimationFunc; }
  double GetAnimationProgress() const { return mAnimationProgress; }
  // Called by the context with its clock.
  void AdvanceAnimation(double nowMs);

  // The area last drawn; the context repaints it when the control moves or hides.
  const IRECT& GetLastDrawnRECT() const { return mLastDrawnRECT; }
  void SetLastDrawnRECT(const IRECT& r) { mLastDrawnRECT = r; }

protected:
  // The text style prompts use: overridden by text and vector controls.
  virtual IText GetPromptText() const { return IText(); }

  IRECT mRECT;
  IRECT mTargetRECT;
  IBlend mBlend;
  bool mMouseIsOver = false;

private:
  struct ValueSlot
  {
    int mParamIdx = kNoParameter;
    double mValue = 0.0;
  };

  std::vector<ValueSlot> mVals;
  IActionFunction mActionFunc;
  IAnimationFunction mAnimationFunc;
  double mAnimationStartMs = -1.0;
  double mAnimationDurationMs = 0.0;
  double mAnimationProgress = 0.0;
  IEditorDelegate* mDelegate = nullptr;
  IGraphics* mGraphics = nullptr;
  std::string mTooltip;
  std::string mGroup;
  int mTag = kNoTag;
  IRECT mLastDrawnRECT;
  IPopupMenu mPromptMenu;
  bool mDirty = true;
  bool mHide = false;
  bool mDisabled = false;
  bool mDblAsSingleClick = false;
  bool mIgnoreMouse = false;
  bool mDisablePrompt = true;
};

} // namespace iplug::igraphics

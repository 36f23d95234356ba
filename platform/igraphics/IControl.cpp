/*
 * Gives editor controls their default behaviour: value slots that each hold a 0..1 value and an
 * optional parameter index, mouse and prompt handling, state flags and an animation clock. User
 * changes go through SetValueFromUserInput or SetValueToDefault into SetDirty(true). That call
 * sends each addressed slot's value to the delegate and to peers and then runs the action. Values
 * from the delegate enter through SetValueFromDelegate and only mark the control dirty, so they
 * are not sent back. The slot accessors check their index, and parameter lookups return null while
 * no delegate is bound.
 */
#include "platform/igraphics/IControl.h"

#include <algorithm>
#include <cmath>

#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IPopupMenu.h"

namespace iplug::igraphics
{

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction actionFunc)
: mRECT(bounds)
, mTargetRECT(bounds)
, mVals(1)
, mActionFunc(std::move(actionFunc))
{
  // Slot 0 exists from construction because the vector starts with one slot.
  mVals[0].mParamIdx = paramIdx;
}

IControl::IControl(const IRECT& bounds, IActionFunction actionFunc)
: IControl(bounds, kNoParameter, std::move(actionFunc))
{
}

void IControl::OnMouseDown(float, float, const IMouseMod&) {}

void IControl::OnMouseUp(float, float, const IMouseMod&) {}

void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}

void IControl::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  // For multi-slot controls GetValIdxForPos gives kNoValIdx by default, so every slot is reset.
  if (mDblAsSingleClick)
    OnMouseDown(x, y, mod);
  else
    SetValueToDefault(GetValIdxForPos(x, y));
}

void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}

void IControl::OnMouseOver(float, float, const IMouseMod&)
{
  // Only the first hover after being out marks the control dirty, so moving within it causes no
  // redraws.
  const bool entering = !mMouseIsOver;
  mMouseIsOver = true;
  if (entering)
    SetDirty(false);
}

void IControl::OnMouseOut()
{
  mMouseIsOver = false;
  SetDirty(false);
}

void IControl::OnPopupMenuSelection(IPopupMenu* menu, int valIdx)
{
  if (!menu || menu->GetChosenItemIdx() < 0)
    return;
  IParam* param = GetParam(valIdx);
  if (!param)
    return;
  // The prompt's own menu lists the display texts in their order; any other menu's item index
  // is the value, whatever the item's text.
  double value = menu->GetChosenItemIdx();
  // A null display text means the index has no entry, and nothing changes.
  if (menu == &mPromptMenu && !param->GetDisplayTextAtIdx(menu->GetChosenItemIdx(), &value))
    return;
  // The chosen value is in the parameter's own units and is normalised before it is set and sent.
  SetValueFromUserInput(param->ToNormalized(value), valIdx);
}

void IControl::OnTextEntryCompletion(const char*, int) {}

void IControl::OnEndAnimation()
{
  mAnimationFunc = nullptr;
  mAnimationStartMs = -1.0;
  mAnimationProgress = 0.0;
  SetDirty(false);
}

void IControl::SetNVals(int nVals)
{
  // Growing adds unlinked slots at 0 and shrinking drops the last ones; zero or negative counts
  // keep one slot.
  mVals.resize(static_cast<std::size_t>(std::max(nVals, 1)));
}

double IControl::GetValue(int valIdx) const
{
  if (valIdx < 0 || valIdx >= NVals())
    return 0.0;
  return mVals[static_cast<std::size_t>(valIdx)].mValue;
}

void IControl::SetValue(double value, int valIdx)
{
  // NaN and infinities are ignored rather than clamped.
  if (valIdx < 0 || valIdx >= NVals() || !std::isfinite(value))
    return;
  mVals[static_cast<std::size_t>(valIdx)].mValue = std::clamp(value, 0.0, 1.0);
}

int IControl::GetParamIdx(int valIdx) const
{
  if (valIdx < 0 || valIdx >= NVals())
    return kNoParameter;
  return mVals[static_cast<std::size_t>(valIdx)].mParamIdx;
}

void IControl::SetParamIdx(int paramIdx, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals())
    return;
  mVals[static_cast<std::size_t>(valIdx)].mParamIdx = paramIdx;
  SetDirty(false);
}

IParam* IControl::GetParam(int valIdx) const
{
  const int paramIdx = GetParamIdx(valIdx);
  // A negative index means the slot is unlinked.
  if (paramIdx < 0 || !mDelegate)
    return nullptr;
  return mDelegate->GetParam(paramIdx);
}

int IControl::LinkedToParam(int paramIdx) const
{
  if (paramIdx < 0)
    return kNoValIdx;
  for (int v = 0; v < NVals(); ++v)
    if (GetParamIdx(v) == paramIdx)
      return v;
  return kNoValIdx;
}

int IControl::GetValIdxForPos(float, float) const
{
  // Multi-slot controls report no slot unless a subclass overrides this.
  return NVals() == 1 ? 0 : kNoValIdx;
}

void IControl::SetValueFromDelegate(double value, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals() || !std::isfinite(value))
    return;
  // The clamped value is compared, so 1.5 arriving when the slot already holds 1.0 causes no
  // redraw.
  if (GetValue(valIdx) != std::clamp(value, 0.0, 1.0))
  {
    SetValue(value, valIdx);
    SetDirty(false);
  }
}

void IControl::SetValueFromUserInput(double value, int valIdx)
{
  SetValue(value, valIdx);
  SetDirty(true, valIdx);
}

void IControl::SetValueToDefault(int valIdx)
{
  for (int v = 0; v < NVals(); ++v)
  {
    // kNoValIdx addresses every slot. Unlinked slots keep their values, yet the action below still
    // runs.
    if (valIdx != kNoValIdx && v != valIdx)
      continue;
    if (const IParam* param = GetParam(v))
      SetValue(param->GetDefault(true), v);
  }
  SetDirty(true, valIdx);
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  mDirty = true;
  if (!triggerAction)
    return;
  for (int v = 0; v < NVals(); ++v)
  {
    if (valIdx != kNoValIdx && v != valIdx)
      continue;
    const int paramIdx = GetParamIdx(v);
    // Unlinked slots send nothing, but the action still runs once after the loop.
    if (paramIdx < 0)
      continue;
    if (mDelegate)
      mDelegate->SendParameterValueFromUI(paramIdx, GetValue(v));
    if (mGraphics)
      mGraphics->UpdatePeers(this, paramIdx, GetValue(v));
  }
  if (mActionFunc)
    mActionFunc(this);
}

void IControl::Hide(bool hide)
{
  if (mHide == hide)
    return;
  mHide = hide;
  mDirty = true;
  if (hide)
    mMouseIsOver = false;
}

void IControl::SetDisabled(bool disable)
{
  const float weight = disable ? GRAYED_ALPHA : 1.f;
  // Callers restate the state freely; only a change costs a redraw.
  if (disable == mDisabled && weight == mBlend.mWeight)
    return;
  mDisabled = disable;
  mBlend.mWeight = weight;
  mDirty = true;
}

void IControl::SetRECT(const IRECT& bounds)
{
  mRECT = bounds;
  mMouseIsOver = false;
  OnResize();
}

void IControl::SetTargetAndDrawRECTs(const IRECT& bounds)
{
  mTargetRECT = bounds;
  SetRECT(bounds);
}

void IControl::SetPosition(float x, float y)
{
  if (!std::isfinite(x) || !std::isfinite(y))
    return;
  // Kept inside the window as far as its size allows: a box placed beside the pointer near the
  // right or bottom edge shows whole.
  if (mGraphics)
  {
    // A 100-wide box asked for x 750 in an 800-wide window goes to 700. A box wider than the
    // window gets a negative limit, which the max below turns into 0.
    x = std::min(x, static_cast<float>(mGraphics->Width()) - mRECT.W());
    y = std::min(y, static_cast<float>(mGraphics->Height()) - mRECT.H());
  }
  // Both rectangles move by the same difference, so their offset from each other stays the same.
  const float dx = std::max(x, 0.f) - mRECT.L;
  const float dy = std::max(y, 0.f) - mRECT.T;
  mRECT = mRECT.GetTranslated(dx, dy);
  mTargetRECT = mTargetRECT.GetTranslated(dx, dy);
  OnResize();
  SetDirty(false);
}

void IControl::PromptUserInput(const IRECT& bounds, int valIdx)
{
  // Prompts start disabled, since mDisablePrompt defaults to true, and need a context to show
  // anything.
  if (mDisablePrompt || !mGraphics)
    return;
  const IParam* param = GetParam(valIdx);
  if (param && param->NDisplayTexts() > 0)
  {
    mPromptMenu.Clear();
    const double current = param->Value();
    for (int i = 0; i < param->NDisplayTexts(); ++i)
    {
      double value = 0.0;
      const char* text = param->GetDisplayTextAtIdx(i, &value);
      // The item whose value exactly equals the current one is checked.
      mPromptMenu.AddItem(new IPopupMenu::Item(text, value == current ? IPopupMenu::Item::kChecked : 0));
    }
    mGraphics->CreatePopupMenu(*this, mPromptMenu, bounds, valIdx);
    return;
  }
  WDL_String display;
  if (param)
    param->GetDisplay(display, false);
  mGraphics->CreateTextEntry(*this, GetPromptText(), bounds, display.Get(), valIdx);
}

void IControl::PromptUserInput(int valIdx)
{
  PromptUserInput(mRECT, valIdx);
}

void IControl::SetTagAndGroup(int tag, const char* group)
{
  mTag = tag;
  mGroup = group ? group : "";
}

void IControl::SetAnimation(IAnimationFunction func, int durationMs)
{
  mAnimationFunc = std::move(func);
  // Kept to at least 1 ms so the progress division never divides by zero.
  mAnimationDurationMs = std::max(durationMs, 1);
  // Without a context the start stays -1 and is taken from the first AdvanceAnimation call.
  mAnimationStartMs = mGraphics ? mGraphics->GetClockMs() : -1.0;
  mAnimationProgress = 0.0;
  SetDirty(false);
}

void IControl::AdvanceAnimation(double nowMs)
{
  if (!mAnimationFunc)
    return;
  if (mAnimationStartMs < 0.0)
    mAnimationStartMs = nowMs;
  // Started at 1000 ms with a 250 ms duration, a call at 1100 gives 0.4 and runs the function; at
  // 1250 it reaches 1.0 and ends the animation. A clock earlier than the start gives 0.
  mAnimationProgress = std::max(0.0, (nowMs - mAnimationStartMs) / mAnimationDurationMs);
  if (mAnimationProgress >= 1.0)
    OnEndAnimation();
  else
    mAnimationFunc(this);
}

// Marks the caller for redraw each frame without sending values or running its action.
void DefaultAnimationFunc(IControl* caller)
{
  if (caller)
    caller->SetDirty(false);
}

} // namespace iplug::igraphics

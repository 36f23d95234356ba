/*
 * ISwitchControlBase maps a normalized value to one of mNumStates evenly spaced states, keeps a
 * disabled flag per state and advances the state on each click. IVSwitchControl adds the
 * IVectorBase look and keeps mValueStr in step with the value whenever the control is initialised,
 * resized or marked dirty. OnInit replaces the constructor's state count with the linked
 * parameter's, so state lookups made before OnInit use the constructor's count.
 */
#include "platform/igraphics/IVSwitchControl.h"

#include <cmath>

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

ISwitchControlBase::ISwitchControlBase(const IRECT& bounds, int paramIdx, IActionFunction actionFunc,
                                       int numStates)
: IControl(bounds, paramIdx, std::move(actionFunc))
, mNumStates(std::max(numStates, 2))
, mStateDisabled(static_cast<std::size_t>(mNumStates), false)
{
  // Double clicks arrive as single clicks, so each quick press advances the state.
  SetDblAsSingleClick(true);
}

void ISwitchControlBase::UpdateNumStates()
{
  if (const IParam* param = GetParam())
  {
    // Display texts take precedence over the step. A range of 4 with step 1 gives lround(4 / 1) +
    // 1 = 5 states; with neither, the current count stays.
    if (param->NDisplayTexts() > 0)
      mNumStates = param->NDisplayTexts();
    else if (param->GetStep() > 0.0)
      mNumStates = static_cast<int>(std::lround(param->GetRange() / param->GetStep())) + 1;
    mNumStates = std::max(mNumStates, 2);
  }
  // Growing adds enabled states and keeps the existing flags; shrinking drops the flags of the
  // removed states.
  mStateDisabled.resize(static_cast<std::size_t>(mNumStates), false);
}

void ISwitchControlBase::OnInit()
{
  UpdateNumStates();
}

int ISwitchControlBase::GetSelectedIdx() const
{
  // With 3 states, a value of 0.6 gives int(0.6 * 2 + 0.5) = 1. The clamp covers values outside
  // 0..1.
  return std::clamp(static_cast<int>(GetValue() * (mNumStates - 1) + 0.5), 0, mNumStates - 1);
}

bool ISwitchControlBase::GetStateDisabled(int stateIdx) const
{
  if (stateIdx < 0 || stateIdx >= static_cast<int>(mStateDisabled.size()))
    return false;
  return mStateDisabled[static_cast<std::size_t>(stateIdx)];
}

void ISwitchControlBase::SetStateDisabled(int stateIdx, bool disabled)
{
  if (stateIdx < 0 || stateIdx >= static_cast<int>(mStateDisabled.size()))
    return;
  mStateDisabled[static_cast<std::size_t>(stateIdx)] = disabled;
  SetDirty(false);
}

void ISwitchControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  // Two states flip around 0.5. More states step up and wrap: with 4 states, index 3 goes to (3 +
  // 1) % 4 = 0, value 0.
  if (mNumStates == 2)
    SetValue(GetValue() > 0.5 ? 0.0 : 1.0);
  else
    SetValue(static_cast<double>((GetSelectedIdx() + 1) % mNumStates) / (mNumStates - 1));
  SetDirty(true);
}

// Uses SplashClickActionFunc, so each click also starts the splash that DrawWidget draws.
IVSwitchControl::IVSwitchControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 bool valueInButton)
: ISwitchControlBase(bounds, paramIdx, SplashClickActionFunc, 2)
, IVectorBase(style, false, valueInButton)
{
  AttachIControl(this, label);
}

IVSwitchControl::IVSwitchControl(const IRECT& bounds, IActionFunction actionFunc, const char* label,
                                 const IVStyle& style, int numStates, bool valueInButton)
: ISwitchControlBase(bounds, kNoParameter, std::move(actionFunc), numStates)
, IVectorBase(style, false, valueInButton)
{
  AttachIControl(this, label);
}

void IVSwitchControl::Draw(IGraphics& g)
{
  DrawBackground(g, mRECT);
  DrawWidget(g);
  DrawValue(g, mMouseIsOver);
  DrawLabel(g);
}

void IVSwitchControl::DrawWidget(IGraphics& g)
{
  DrawPressableShape(g, mShape, mWidgetBounds, GetValue() > 0.5, mMouseIsOver, false);
  DrawSplash(g);
}

void IVSwitchControl::OnInit()
{
  ISwitchControlBase::OnInit();
  UpdateValueStr();
}

void IVSwitchControl::OnResize()
{
  UpdateValueStr();
  MakeRects(mRECT);
}

// Refreshes the text before the base call, so the redraw it requests shows the new value.
void IVSwitchControl::SetDirty(bool triggerAction, int valIdx)
{
  UpdateValueStr();
  ISwitchControlBase::SetDirty(triggerAction, valIdx);
}

void IVSwitchControl::UpdateValueStr()
{
  // Without a linked parameter, the text keeps whatever was last set.
  if (const IParam* param = GetParam())
  {
    WDL_String display;
    param->GetDisplay(GetValue(), true, display);
    mValueStr.Set(display.Get());
  }
}

} // namespace iplug::igraphics

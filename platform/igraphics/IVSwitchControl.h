#pragma once

#include <vector>

#include "platform/igraphics/IVectorBase.h"

namespace iplug::igraphics
{

// A control with n discrete states: state i is value i / (n - 1). A click advances the state.
class ISwitchControlBase : public IControl
{
public:
  ISwitchControlBase(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr,
                     int numStates = 2);

  void OnInit() override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;

  int GetNumStates() const { return mNumStates; }
  // The state the value stands for, rounded to the nearest.
  int GetSelectedIdx() const;
  bool GetStateDisabled(int stateIdx) const;
  void SetStateDisabled(int stateIdx, bool disabled);

protected:
  // The state count of the linked parameter, or the constructor's.
  void UpdateNumStates();

  int mNumStates;
  std::vector<bool> mStateDisabled;
  bool mMouseDown = false;
};

// A switch drawn as one pressable shape showing the state's text.
class IVSwitchControl : public ISwitchControlBase, public IVectorBase
{
public:
  IVSwitchControl(const IRECT& bounds, int paramIdx = kNoParameter, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, bool valueInButton = true);
  IVSwitchControl(const IRECT& bounds, IActionFunction actionFunc, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, int numStates = 2, bool valueInButton = true);

  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  void OnInit() override;
  void OnResize() override;
  void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx) override;

protected:
  // The text shown for the current state.
  virtual void UpdateValueStr();
};

} // namespace iplug::igraphics

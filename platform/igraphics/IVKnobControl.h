#pragma once

#include "platform/igraphics/IVectorBase.h"

namespace iplug::igraphics
{

// A rotary knob: a track arc, a value arc from the anchor, a handle and a pointer.
class IVKnobControl : public IControl, public IVectorBase
{
public:
  IVKnobControl(const IRECT& bounds, int paramIdx = kNoParameter, const char* label = "",
                const IVStyle& style = DEFAULT_STYLE, bool valueIsEditable = false, bool valueInWidget = false,
                EDirection direction = EDirection::Vertical, double gearing = DEFAULT_GEARING,
                float aMin = -135.f, float aMax = 135.f, float aAnchor = -135.f);

  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  virtual void DrawIndicatorTrack(IGraphics& g, float angle, float cx, float cy, float radius);
  virtual void DrawPointer(IGraphics& g, float angle, float cx, float cy, float radius);
  void OnResize() override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx) override;

  float GetStartAngle() const { return mAngle1; }
  float GetEndAngle() const { return mAngle2; }
  float GetAnchorAngle() const { return mAnchorAngle; }

protected:
  void UpdateValueStr();
  // Radius of the track arc inside the widget.
  float GetRadius() const;

  bool mValueIsEditable;
  EDirection mDirection;
  double mGearing;
  float mAngle1;
  float mAngle2;
  float mAnchorAngle;
  bool mMouseDown = false;
};

} // namespace iplug::igraphics

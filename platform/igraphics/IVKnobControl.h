#pragma once

#include "platform/igraphics/IVDragControlBase.h"

namespace iplug::igraphics
{

// A rotary knob: a track arc, a value arc from the anchor, a handle and a pointer.
class IVKnobControl : public IVDragControlBase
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

  float GetStartAngle() const { return mAngle1; }
  float GetEndAngle() const { return mAngle2; }
  float GetAnchorAngle() const { return mAnchorAngle; }

protected:
  // The widget's height, or its width when dragged sideways.
  float GetTravel() const override;
  // Radius of the track arc inside the widget.
  float GetRadius() const;

  float mAngle1;
  float mAngle2;
  float mAnchorAngle;
};

} // namespace iplug::igraphics

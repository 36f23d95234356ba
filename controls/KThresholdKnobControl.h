#pragma once

#include "platform/igraphics/IControls.h"

// The stock vector knob whose value arc shows a measured level on the knob's own scale instead
// of the value: the pointer shows the setting (the threshold), the ring the level reaching it.
// The ring moves with the meters' ballistics, once per drawing. User-interface thread only.
class KThresholdKnobControl : public iplug::igraphics::IVKnobControl
{
public:
  KThresholdKnobControl(const iplug::igraphics::IRECT& bounds, int paramIdx, const char* label,
                        const iplug::igraphics::IVStyle& style, bool valueIsEditable, bool valueInWidget,
                        iplug::igraphics::EDirection direction, double gearing);

  // A level in the bound parameter's unit; one that is not finite reads as silence, the
  // parameter's minimum. Without a bound parameter the level has no scale to be shown on and
  // is ignored.
  void SetMeterValue(double level);

  void DrawIndicatorTrack(iplug::igraphics::IGraphics& g, float angle, float cx, float cy, float radius) override;

  // The ring's target and drawn level, -1 (start angle) to 1 (end angle).
  double GetMeterTarget() const { return mMeterTarget; }
  double GetMeterShown() const { return mMeterShown; }

private:
  double mMeterTarget = 0.0;
  double mMeterShown = 0.0;
};

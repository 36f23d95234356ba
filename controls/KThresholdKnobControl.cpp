/*
 * Shows a measured level on the knob's ring. SetMeterValue turns a level into a ring target from
 * -1 to 1 through the bound parameter's own normalisation and marks the control for redraw.
 * DrawIndicatorTrack then moves the drawn value one ballistics step toward that target before
 * drawing the arc. The ring therefore only moves while frames are being drawn.
 */
#include "controls/KThresholdKnobControl.h"

#include <algorithm>
#include <cmath>

#include "controls/MeterBallistics.h"
#include "platform/igraphics/IGraphics.h"

using namespace iplug::igraphics;

KThresholdKnobControl::KThresholdKnobControl(const IRECT& bounds, int paramIdx, const char* label,
                                             const IVStyle& style, bool valueIsEditable, bool valueInWidget,
                                             EDirection direction, double gearing)
: IVKnobControl(bounds, paramIdx, label, style, valueIsEditable, valueInWidget, direction, gearing)
{
}

void KThresholdKnobControl::SetMeterValue(double level)
{
  const iplug::IParam* param = GetParam(0);
  if (!param)
    return;
  // A level that is not a number reads as silence, so the ring can never stay on NaN.
  if (!std::isfinite(level))
    level = param->GetMin();
  // A stepped parameter snaps the level to its grid first: with step 0.5, a level of 1.3 gives
  // round(2.6) * 0.5 = 1.5.
  const double step = param->GetStep();
  if (param->GetStepped() && step > 0.0)
    level = std::round(level / step) * step;
  level = std::clamp(level, param->GetMin(), param->GetMax());
  // The clamp bounds the result to 0..1 for any normalisation; 2n - 1 then maps 0.75 to 0.5, and 0
  // and 1 to the start and end of the range.
  const double normalized = std::clamp(param->ToNormalized(level), 0.0, 1.0);
  mMeterTarget = 2.0 * normalized - 1.0;
  // Only a redraw is requested; the control's action does not run, because the level is not a
  // value change.
  SetDirty(false);
}

void KThresholdKnobControl::DrawIndicatorTrack(IGraphics& g, float, float cx, float cy, float radius)
{
  const IVStyle& style = GetStyle();
  if (style.trackArcWidth > 0.f)
    g.DrawArc(GetColor(EVColor::kX3), cx, cy, radius, GetStartAngle(), GetEndAngle(), &mBlend, style.trackArcWidth,
              style.arcStrokeOptions);

  if (style.valueArcWidth > 0.f)
  {
    // The step is told whether the ring is falling and the current frame rate, so the drawn level
    // depends on how many frames are drawn.
    mMeterShown = StepMeterBallistics(mMeterShown, mMeterTarget, mMeterShown > mMeterTarget, g.FPS());
    // The arc ends at the end angle scaled by the drawn level: an end angle of 120 and a level of
    // 0.5 end it at 60.
    g.DrawArc(GetColor(EVColor::kX1), cx, cy, radius, GetStartAngle(), GetEndAngle() * static_cast<float>(mMeterShown),
              &mBlend, style.valueArcWidth, style.arcStrokeOptions);
  }
}

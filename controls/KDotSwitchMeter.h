#pragma once

#include "platform/igraphics/IVToggleControl.h"

// An on/off switch whose face is a small level meter: a bar in three zones (-60 to -12,
// -12 to -6, -6 to 0 dB) in the style's extra 1, 2 and 3 colours, a held-peak line and a fall
// of 60 dB per second. Clicks behave exactly like the framework's toggle. User-interface thread
// only; time runs in drawn frames at the context's nominal rate.
class KDotSwitchMeter : public iplug::igraphics::IVToggleControl
{
public:
  KDotSwitchMeter(const iplug::igraphics::IRECT& bounds, iplug::igraphics::IActionFunction action, const char* label,
                  const iplug::igraphics::IVStyle& style, const char* offText, const char* onText);

  // The current level in dB; it also raises the held peak.
  void SetLevel(double levelDb);
  // Measure the peak line from the right edge instead of the left.
  void SetReverse(bool reverse);

  void DrawWidget(iplug::igraphics::IGraphics& g) override;

private:
  double mLevel;
  double mShownLevel;
  double mPeak;
  double mPeakHoldFrames = 0.0;
  bool mReverse = false;
};

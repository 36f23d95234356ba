#pragma once

#include <array>

#include "platform/igraphics/IRECT.h"

// Where the selected band's editor goes beside its dot: three captions in a row, the
// toggles above them, the Q slider below and the saturation amount slider at the far end.
// The editor opens towards the wider side of the plot and stays inside it vertically.
struct BandEditorLayout
{
  struct Point
  {
    float x = 0.f;
    float y = 0.f;
  };

  // The toggles from the far end of the caption row to the dot's end.
  enum EToggle
  {
    kToggleSaturation,
    kToggleAnalog,
    kToggleSolo,
    kToggleMute,
    kToggleDynamic,
    kNumToggles
  };

  static constexpr float kCaptionWidth = 60.f;
  static constexpr float kCaptionHeight = 24.f;
  static constexpr float kToggleSize = 24.f;
  static constexpr float kSliderThickness = 28.f;

  Point shapeCaption;
  Point freqCaption;
  Point gainCaption;
  Point qSlider;
  Point satAmountSlider;
  std::array<Point, kNumToggles> toggles;

  // dot: the selected band's dot rectangle; gainDB: its gain (> 0 lifts the toggles).
  static BandEditorLayout Make(const iplug::igraphics::IRECT& plot, const iplug::igraphics::IRECT& dot, double gainDB,
                               float satAmountSliderWidth);
};

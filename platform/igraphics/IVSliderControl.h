/*
 * Declares the vector fader, whose drawing is split into overridable track and handle steps that
 * both use one track rectangle.
 */
#pragma once

#include "platform/igraphics/IVDragControlBase.h"

namespace iplug::igraphics
{

// A fader: dragging along the track changes the value by the track's length over the gearing.
class IVSliderControl : public IVDragControlBase
{
public:
  IVSliderControl(const IRECT& bounds, int paramIdx = kNoParameter, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, bool valueIsEditable = false,
                  EDirection direction = EDirection::Vertical, double gearing = DEFAULT_GEARING,
                  float handleSize = 8.f, float trackSize = 2.f, bool handleInsideTrack = false,
                  float handleXOffset = 0.f, float handleYOffset = 0.f);

  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  virtual void DrawTrack(IGraphics& g, const IRECT& filledArea);
  virtual void DrawHandle(IGraphics& g, const IRECT& bounds);
  void OnResize() override;

protected:
  // The track's length.
  float GetTravel() const override;
  // A square of side mHandleSize centred on the value's point along the track, shifted by the
  // offsets.
  IRECT HandleBounds() const;

  // In pixels; also shortens the track by half this at each end unless mHandleInsideTrack is set.
  float mHandleSize;
  float mTrackSize;
  // True lets the track span the full widget length, so the handle's centre reaches the widget's
  // ends.
  bool mHandleInsideTrack;
  float mHandleXOffset;
  float mHandleYOffset;
  // Set only in OnResize; HandleBounds, DrawWidget, DrawTrack and GetTravel all read it.
  IRECT mTrackBounds;
};

} // namespace iplug::igraphics

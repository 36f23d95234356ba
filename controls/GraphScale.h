#pragma once

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IVStyle.h"
#include "platform/igraphics/IVectorBase.h"

#include <functional>
#include <optional>
#include <vector>

// What the spectrum plot and the graph display share of their scales: the axes' state, highlight
// lists, the decade grid's lines and labels, the linear frequency grid and the level highlights.

// The base of both plots: the axes' ranges, which scales show, the plot rectangle and the
// highlight lists, with their setters; a change of range marks the plot for redrawing.
// User-interface thread only.
class GraphScale : public iplug::igraphics::IControl, public iplug::igraphics::IVectorBase
{
public:
  void SetMinX(float v);
  void SetMaxX(float v);
  void SetMinY(float v);
  void SetMaxY(float v);

  void AddHighlightX(float v);
  void DelHighlightX(float v);
  void ClearHighlightX() { mHighlightX.clear(); }
  void AddHighlightY(float v);
  void DelHighlightY(float v);
  void ClearHighlightY() { mHighlightY.clear(); }

protected:
  // The plot rectangle is the owner's to set.
  GraphScale(const iplug::igraphics::IRECT& bounds, const iplug::igraphics::IVStyle& style, float minX, float maxX,
             float minY, float maxY, bool showXScale, bool showYScale, bool logScaleX);

  float mMinX;
  float mMaxX;
  float mMinY;
  float mMaxY;
  bool mShowXScale;
  bool mShowYScale;
  bool mLogScaleX;
  iplug::igraphics::IRECT mPlotRect;
  std::vector<double> mHighlightX;
  std::vector<double> mHighlightY;
};

// v truncated towards zero; none when v is not finite or lies far outside any window or level
// scale (what a range setting of 0 or of huge values gives), so nothing is drawn for it.
std::optional<int> TruncToInt(double v);

// Appends v unless an exactly equal value is listed.
void AddHighlight(std::vector<double>& list, double v);
// Removes every entry exactly equal to v; the others keep their order.
void DelHighlight(std::vector<double>& list, double v);

// Calls line(f, m) for f = m x decade, m = 1 ... 9, for the decades 10, 100, ... until maxX
// lies below 9 x the decade just done.
void ForEachDecadeLine(double maxX, const std::function<void(double f, int m)>& line);

// A decade-grid line at x over the control's rectangle: full height with the frequency's
// digits below it for the first of each decade (m = 1), 1.5 label heights short otherwise.
void DrawDecadeLine(iplug::igraphics::IGraphics& g, int x, double f, int m, const iplug::igraphics::IRECT& rect,
                    const iplug::igraphics::IText& labelText, const iplug::igraphics::IColor& lineColor,
                    const iplug::igraphics::IBlend* blend);

// Linear frequency grid: lines every (plot width / whole Hz of the range) pixels from the plot's
// left edge, then the x highlights as fractions of the range across the control's rectangle.
// A range wider than the plot in pixels gives a step of 0: only the left-edge line is drawn.
void DrawLinearFrequencyGrid(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& rect,
                             const iplug::igraphics::IRECT& plot, float minX, float maxX,
                             const std::vector<double>& highlightX, const iplug::igraphics::IColor& lineColor,
                             const iplug::igraphics::IColor& highlightColor, const iplug::igraphics::IBlend* blend);

// The style's frame around the whole control, at the frame thickness, without blend.
void DrawControlFrame(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& rect,
                      const iplug::igraphics::IVStyle& style);

// Level highlights at |h / range| of the control's height from its top, across the plot.
// A whole-dB range of 0 places none.
void DrawLevelHighlights(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& rect,
                         const iplug::igraphics::IRECT& plot, int range, const std::vector<double>& highlightY,
                         const iplug::igraphics::IColor& color, const iplug::igraphics::IBlend* blend);

#pragma once

#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IVStyle.h"
#include "platform/iplug/IEditorDelegate.h"
#include "support/TestPictures.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace kl::test
{

// An off-screen context on a black panel for the plot tests, with pixel helpers.
struct PlotCanvas
{
  iplug::IEditorDelegate delegate;
  iplug::igraphics::IGraphics graphics;

  PlotCanvas(int width, int height)
  : graphics(delegate, width, height, 60)
  {
    graphics.AttachPanelBackground(iplug::igraphics::COLOR_BLACK);
  }

  template <class Control>
  Control& attach(Control* control)
  {
    graphics.AttachControl(control);
    return *control;
  }

  iplug::igraphics::IColor pixel(int x, int y) const { return graphics.GetPixel(x, y); }

  bool isBlack(int x, int y) const
  {
    const auto c = pixel(x, y);
    return c.R < 8 && c.G < 8 && c.B < 8;
  }

  void save(const std::string& name) const { saveTestPicture(graphics, name); }
};

// Plot colours that pixel probes can tell apart on black.
inline iplug::igraphics::IVStyle plotStyle(float labelSize)
{
  using namespace iplug::igraphics;
  return DEFAULT_STYLE.WithColor(EVColor::kFG, IColor(255, 0, 200, 0))
    .WithColor(EVColor::kFR, IColor(255, 90, 90, 90))
    .WithColor(EVColor::kHL, IColor(255, 255, 0, 0))
    .WithLabelText(IText(labelSize, COLOR_WHITE, "Roboto-Regular", EAlign::Near, EVAlign::Middle));
}

inline bool isRed(const iplug::igraphics::IColor& c)
{
  return c.R > 100 && c.G < 60 && c.B < 60;
}

inline bool isGreen(const iplug::igraphics::IColor& c)
{
  return c.G > 100 && c.R < 60 && c.B < 60;
}

inline bool isGray(const iplug::igraphics::IColor& c)
{
  return c.R > 20 && std::abs(c.R - c.G) < 8 && std::abs(c.R - c.B) < 8;
}

// Rows from `from` to `to` of the column x that show something other than the black panel.
inline std::vector<int> litRows(const PlotCanvas& canvas, int x, int from, int to)
{
  std::vector<int> rows;
  for (int y = from; y < to; ++y)
    if (!canvas.isBlack(x, y))
      rows.push_back(y);
  return rows;
}

// Runs of consecutive rows: one per horizontal line crossing the column.
inline int countRuns(const std::vector<int>& rows)
{
  int runs = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    runs += i == 0 || rows[i] != rows[i - 1] + 1;
  return runs;
}

} // namespace kl::test

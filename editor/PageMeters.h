#pragma once

#include "platform/igraphics/IGraphics.h"
#include "platform/igraphics/IVStyle.h"

// The two arc meters of a dynamics page: input level on the left half of the area and gain
// reduction, mirrored, on the right half, both arcs centred on the area's middle.
struct PageMeters
{
  const char* group;
  int inputTag;
  int gainReductionTag;
  const char* inputTooltip;
  const char* gainReductionTooltip;
};

void AttachPageMeters(iplug::igraphics::IGraphics* pGraphics, const iplug::igraphics::IRECT& area,
                      const iplug::igraphics::IVStyle& meterStyle, const PageMeters& meters);

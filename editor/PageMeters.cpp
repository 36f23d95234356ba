/*
 * Places a dynamics page's two radial meters side by side. The input meter takes the left half and
 * reads from -60 to 0. The gain-reduction meter takes the right half, reads from -12 to 0, is
 * light blue, and is reversed and flipped horizontally.
 */
#include "editor/PageMeters.h"

#include "controls/KVMeterRadial.h"
#include "editor/Palette.h"

using namespace iplug::igraphics;

void AttachPageMeters(IGraphics* pGraphics, const IRECT& area, const IVStyle& meterStyle, const PageMeters& meters)
{
  const float middle = area.L + area.W() / 2.f;
  const IVStyle gainReductionStyle = meterStyle.WithColor(EVColor::kFG, palette::kLightBlue)
                                       .WithColor(EVColor::kX1, palette::kLightBlue)
                                       .WithColor(EVColor::kX2, palette::kLightBlue);

  pGraphics->AttachControl(new KVMeterRadial(IRECT(area.L, area.T, middle, area.B), meterStyle, -60.f, 0.f, true),
                           meters.inputTag, meters.group);
  pGraphics->AttachControl(
    new KVMeterRadial(IRECT(middle, area.T, area.R, area.B), gainReductionStyle, -12.f, 0.f, true),
    meters.gainReductionTag, meters.group);

  // The meters are fetched back by tag to set their marks, which relies on these tags being
  // unique.
  auto* input = static_cast<KVMeterRadial*>(pGraphics->GetControlWithTag(meters.inputTag));
  input->SetScaleMarks({-6.0, -12.0, -18.0, -30.0, -42.0, -54.0});
  input->SetTooltip(meters.inputTooltip);

  auto* gainReduction = static_cast<KVMeterRadial*>(pGraphics->GetControlWithTag(meters.gainReductionTag));
  gainReduction->SetScaleMarks({-2.0, -4.0, -6.0, -8.0, -10.0, -12.0});
  gainReduction->SetReverse(true);
  gainReduction->SetHFlipped(true);
  gainReduction->SetTooltip(meters.gainReductionTooltip);
}

/*
 * Draws the clipper and limiter pages, which share one layout built by DrawDynamicsPage from a
 * DynamicsPage description. That layout is a bypass toggle in the top button row, an input meter
 * and a gain-reduction meter across the middle, and a Gain knob over the same area. Each page then
 * adds its own control, centred at the bottom by BottomSetting, in the row that DrawDynamicsPage
 * leaves free. Every control joins the page's group, so the whole page can be shown or hidden
 * together.
 */
#include "editor/MainGUI.h"

#include "platform/igraphics/IControls.h"

#include "controls/KCaptionControl.h"
#include "editor/PageMeters.h"
#include "vocabulary/Modules.h"
#include "vocabulary/Parameters.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

// One dynamics page. The same group name is given once for the page's own controls and again
// inside meters, and both pages pass it twice.
struct MainGUI::DynamicsPage
{
  const char* group;
  int bypassParam;
  int bypassTag;
  PageMeters meters;
  int gainParam;
  const char* gainTooltip;
};

// Bypass toggle, the two meters and the Gain knob over them; the bottom setting is the page's own.
void MainGUI::DrawDynamicsPage(IGraphics* pGraphics, const DynamicsPage& page)
{
  const IRECT& p = mPageRect;
  AttachBypassToggle(pGraphics, page.bypassParam, page.bypassTag, page.group);

  // The area lies between the top button row and the bottom row kept for the page's own setting.
  // For example, T=100, B=500, a button height of 40 and a large-button height of 60 give an area
  // from 140 to 440.
  const IRECT area(p.L, p.T + mButtonRect.H(), p.R, p.B - mLargeButtonRect.H());
  AttachPageMeters(pGraphics, area, mMeterStyle, page.meters);

  // The knob covers the same area as the meters and is attached after them, so it is drawn over
  // them.
  IControl* gain = new IVKnobControl(area, page.gainParam, "Gain", mKnobStyle, true, false, EDirection::Vertical, 4.0);
  gain->SetTooltip(page.gainTooltip);
  pGraphics->AttachControl(gain, kNoTag, page.group);
}

namespace
{
// Centred horizontally and resting on the page's bottom edge. For example, a page from L=0 to
// R=400 with B=500 and a 120x60 size gives 140..260 across and 440..500 down, which is exactly the
// row left free by the meter area.
IRECT BottomSetting(const IRECT& page, const IRECT& size)
{
  const float cx = (page.L + page.R) / 2.f;
  return IRECT(cx - size.W() / 2.f, page.B - size.H(), cx + size.W() / 2.f, page.B);
}
} // namespace

void MainGUI::DrawClip(IGraphics* pGraphics)
{
  DrawDynamicsPage(
    pGraphics,
    {kPageGroupClipper, kParamClipBypass, kCtrlTagClipBypass,
     {kPageGroupClipper, kCtrlTagClipInputMeter, kCtrlTagClipGRMeter,
      "Shows the clipper input level, this level is the sum of the active dots on the left",
      "Shows the amount of gain reduction being applied by the clipper to the selected dots on the left"},
     kParamClipGain, "Increases input gain to the clipper increasing amount of saturation"});

  // A two-state toggle whose text reads OFF or ON.
  IControl* softClip =
    new IVToggleControl(BottomSetting(mPageRect, mLargeButtonRect), kParamSoftClip, "", mToggleStyle, "OFF", "ON");
  softClip->SetTooltip("Activates soft clipping, when active saturation is more natural and follows the analog behavior");
  pGraphics->AttachControl(softClip, kNoTag, kPageGroupClipper);
}

void MainGUI::DrawLimit(IGraphics* pGraphics)
{
  DrawDynamicsPage(
    pGraphics,
    {kPageGroupLimiter, kParamLimitBypass, kCtrlTagLimitBypass,
     {kPageGroupLimiter, kCtrlTagLimitInputMeter, kCtrlTagLimitGRMeter,
      "Shows the limiter input level, this level is the sum of the active dots on the left",
      "Shows the amount of gain reduction being applied by the limiter to the selected dots on the left"},
     kParamLimitGain, "Increases input gain to the limiter increasing amount of gain reduction"});

  // Division and milliseconds share the spot; the editor feed shows one of them.
  const IRECT release = BottomSetting(mPageRect, mLargeButtonRect);
  // Both release captions share the same rect. Their distinct tags kCtrlTagLimitReleaseSync and
  // kCtrlTagLimitReleaseMs are the ones ShowTimeControls hides and shows, so only one is visible
  // at a time.
  IControl* division = new KCaptionControl(release, kParamLimitRelease, mSmallText, mToggleStyle, true, "Release");
  division->SetTooltip(
    "Sets the release time for the limiter using musical time divisions. The tempo is auto synced with your DAW.");
  pGraphics->AttachControl(division, kCtrlTagLimitReleaseSync, kPageGroupLimiter);

  IControl* ms = new KCaptionControl(release, kParamLimitReleaseMs, mSmallText, mToggleStyle, true, "Release");
  ms->SetTooltip("Sets the release time for the limiter in milliseconds.");
  pGraphics->AttachControl(ms, kCtrlTagLimitReleaseMs, kPageGroupLimiter);
}

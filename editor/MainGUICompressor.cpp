/*
 * Builds the compressor page. A bypass toggle sits at the top right. The page meters and the
 * threshold knob share the area between the button row and a strip at the bottom, and the strip is
 * cut into eight columns for the smaller controls. Every control goes through Attach, which sets
 * its tooltip and puts it in the compressor group. The attack and release settings each get a
 * synced caption and a millisecond caption in the same column, told apart by their tags.
 */
#include "editor/MainGUI.h"

#include "platform/igraphics/IControls.h"

#include "controls/KCaptionControl.h"
#include "controls/KThresholdKnobControl.h"
#include "editor/PageMeters.h"
#include "vocabulary/Modules.h"
#include "vocabulary/Parameters.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
constexpr float kStripHeight = 100.f;
constexpr int kStripColumns = 8;
constexpr float kKnobInset = 4.f;
// Distance of a centred column control's top from the strip's top.
constexpr float kColumnControlTop = 26.f;

// The strip under the meters, cut into eight equal columns.
class BottomStrip
{
public:
  // controlSize supplies only the width and height of the centred column controls.
  BottomStrip(const IRECT& page, const IRECT& controlSize) : mPage(page), mControlSize(controlSize) {}

  // A column's full width minus kKnobInset on each side, over the strip's whole height. For
  // example, a 640-wide page has 80-wide columns, so Knob(2) spans L + 164 to L + 236.
  IRECT Knob(int column) const
  {
    return IRECT(Left(column) + kKnobInset, mPage.B - kStripHeight, Left(column + 1) - kKnobInset, mPage.B);
  }

  // Centred on the column at a fixed distance below the strip's top. For example, with an 80 × 48
  // size on a 640-wide page, Control(1) spans L + 80 to L + 160 and B - 74 to B - 26.
  IRECT Control(int column) const
  {
    const float cx = mPage.L + (static_cast<float>(column) + 0.5f) * ColumnWidth();
    const float top = mPage.B - kStripHeight + kColumnControlTop;
    return IRECT(cx - mControlSize.W() / 2.f, top, cx + mControlSize.W() / 2.f, top + mControlSize.H());
  }

private:
  float ColumnWidth() const { return mPage.W() / static_cast<float>(kStripColumns); }
  float Left(int column) const { return mPage.L + static_cast<float>(column) * ColumnWidth(); }

  IRECT mPage;
  IRECT mControlSize;
};

// tag defaults to kNoTag, for controls that are never looked up afterwards.
void Attach(IGraphics* pGraphics, IControl* control, const char* tooltip, int tag = kNoTag)
{
  control->SetTooltip(tooltip);
  pGraphics->AttachControl(control, tag, kPageGroupCompressor);
}
} // namespace

void MainGUI::DrawComp(IGraphics* pGraphics)
{
  const IRECT& p = mPageRect;
  // The centred column controls take the large button's size.
  const BottomStrip strip(p, mLargeButtonRect);

  AttachBypassToggle(pGraphics, kParamCompBypass, kCtrlTagCompBypass, kPageGroupCompressor);

  // The region below the bypass button row and above the bottom strip.
  const IRECT upper(p.L, p.T + mButtonRect.H(), p.R, p.B - kStripHeight);
  AttachPageMeters(pGraphics, upper, mMeterStyle,
                   {kPageGroupCompressor, kCtrlTagCompInputMeter, kCtrlTagCompGRMeter,
                    "Shows the compressor input level, this level is the sum of the active dots on the left",
                    "Shows the amount of gain reduction being applied by the compressor to the selected dots on the left"});

  // Uses the same rectangle as the meters above, so the knob is drawn over the meter area.
  Attach(pGraphics,
         new KThresholdKnobControl(upper, kParamCompThreshold, "Threshold", mKnobStyle.WithColor(EVColor::kX1, IColor(255, 205, 67, 255)),
                                   true, false, EDirection::Vertical, 4.0),
         "Sets the level of the compressor threshold, the level of the sidechain is shown around the knob",
         kCtrlTagCompThreshold);

  const IVStyle smallKnob = mKnobStyle.WithDrawFrame(false)
                              .WithPointerWidth(6.f)
                              .WithWidgetFrac(0.9f)
                              .WithPointerInner(0.6f)
                              .WithPointerOuter(1.1f)
                              .WithValueArcWidth(6.f)
                              .WithTrackArcWidth(8.f)
                              .WithLabelText(mSmallText)
                              .WithValueText(mSmallText);
  auto knob = [&](int column, int paramIdx, const char* label) {
    return new IVKnobControl(strip.Knob(column), paramIdx, label, smallKnob, true, false, EDirection::Vertical, 4.0);
  };
  auto caption = [&](int column, int paramIdx, const char* label) {
    return new KCaptionControl(strip.Control(column), paramIdx, mSmallText, mToggleStyle, true, label);
  };
  auto modifier = [&](int column, int paramIdx, const char* label) {
    // A three-way switch, one segment each for N, D and T.
    return new IVTabSwitchControl(strip.Control(column), paramIdx, {"N", "D", "T"}, label, mToggleStyle,
                                  EVShape::Rectangle, EDirection::Horizontal);
  };
  auto toggle = [&](int column, int paramIdx, const char* label) {
    return new IVToggleControl(strip.Control(column), paramIdx, label, mToggleStyle, "OFF", "ON");
  };

  Attach(pGraphics, knob(0, kParamCompRatio, "Ratio"), "Sets the ratio amount for the compressor");
  Attach(pGraphics, caption(1, kParamCompAttack, "Attack"),
         "Sets the attack time for the compressor using musical time divisions. The tempo is auto synced with your DAW.",
         kCtrlTagCompAttackSync);
  Attach(pGraphics, modifier(2, kParamCompAttackMod, "Attack mod."), "Modifies the attack time using dot or triplets",
         kCtrlTagCompAttackMod);
  Attach(pGraphics, caption(3, kParamCompRelease, "Release"),
         "Sets the release time for the compressor using musical time divisions. The tempo is auto synced with your DAW.",
         kCtrlTagCompReleaseSync);
  Attach(pGraphics, modifier(4, kParamCompReleaseMod, "Release mod."), "Modifies the release time using dot or triplets",
         kCtrlTagCompReleaseMod);
  // Shares column 1 with the synced attack caption and the same rectangle. Column 3 likewise holds
  // both release captions.
  Attach(pGraphics, caption(1, kParamCompAttackMs, "Attack"), "Sets the attack time for the compressor in milliseconds.",
         kCtrlTagCompAttackMs);
  Attach(pGraphics, caption(3, kParamCompReleaseMs, "Release"), "Sets the release time for the compressor in milliseconds.",
         kCtrlTagCompReleaseMs);
  // Columns 5 to 7 hold feedback, RMS and knee, though they are not attached in column order.
  Attach(pGraphics, toggle(5, kParamCompFeedback, "Feedback"),
         "Changes the type of the compressor from feed forward to feedback");
  Attach(pGraphics, knob(7, kParamCompKnee, "Knee"),
         "Changes the seeptness of the compression curve from very hard to a more gentle one");
  Attach(pGraphics, toggle(6, kParamCompRms, "RMS"),
         "Enable the RMS detection mode using the sidechain loudness for compression instead of true peaks, this "
         "results in  amore smoother action");
}

/*
 * Builds the status strip and the grid of numbered dot switches. DrawStatus puts a status label at
 * the left of the main rect. It splits the space between that label and the module area into two
 * halves, one for an All button and one for a None button, and each button sends a message with no
 * data. DrawObjects lays kNumDots switch meters out in an eight-column grid inside mLoudnessRect.
 * Each switch's action turns its tag back into a zero-based index, records the on/off state in
 * mDotStates and sends it to the plug-in, so the tag kCtrlTagDotFirst + index is what ties a
 * control to its slot.
 */
#include <string>

#include "controls/KDotSwitchMeter.h"
#include "editor/MainGUI.h"
#include "platform/igraphics/IControls.h"
#include "vocabulary/Tags.h"

using namespace iplug::igraphics;

namespace
{
constexpr int kDotColumns = 8;
// Integer division, so the grid holds every dot only when kNumDots is a multiple of kDotColumns;
// for example 32 dots would give 4 rows.
constexpr int kDotRows = kNumDots / kDotColumns;
// Pixels trimmed from each side of a cell or button, which leaves a 4-pixel gap between
// neighbours.
constexpr float kDotInset = 2.f;
const IColor kStatusColor(255, 67, 205, 255);

// A footer-style button that sends one message with no data.
IVButtonControl* MessageButton(const IRECT& bounds, const char* label, const IVStyle& style, int msgTag)
{
  return new IVButtonControl(
    bounds,
    [msgTag](IControl* button) {
      SplashClickActionFunc(button);
      // With no delegate the splash still plays but no message goes out.
      if (iplug::IEditorDelegate* delegate = button->GetDelegate())
        delegate->SendArbitraryMsgFromUI(msgTag, kNoTag, 0, nullptr);
    },
    label, style, true, false, EVShape::Rectangle);
}
} // namespace

void MainGUI::DrawStatus(IGraphics* pGraphics)
{
  // The label is 120 by 28 pixels, 4 pixels in from the top-left corner. It starts empty, and
  // kCtrlTagStatus is the handle for finding it later.
  const IRECT& main = mMainRect;
  const IVStyle statusStyle =
    mButtonStyle.WithValueText(mLabelText.WithSize(12.f).WithFGColor(kStatusColor).WithAlign(EAlign::Near));
  pGraphics->AttachControl(new IVLabelControl(IRECT(main.L + 4, main.T + 4, main.L + 124, main.T + 32), "", statusStyle),
                           kCtrlTagStatus);

  // The strip runs from the label's right edge to 4 pixels short of the module area's width
  // measured from the right. For example, L=0, R=1000 and a module width of 300 give
  // stripLeft=124, stripRight=696 and half=286, so All spans 126..408 and None spans 412..694.
  const float stripLeft = main.L + 124;
  const float stripRight = main.R - mModuleRect.W() - 4;
  const float half = (stripRight - stripLeft) / 2;
  // Both buttons are 24 pixels high, from T+6 to T+30, inside the label's band from T+4 to T+32.
  const IRECT all(stripLeft + kDotInset, main.T + 6, stripLeft + half - kDotInset, main.T + 30);
  const IRECT none(stripLeft + half + kDotInset, main.T + 6, stripRight - kDotInset, main.T + 30);
  pGraphics->AttachControl(MessageButton(all, "All", mButtonStyle, kMsgTagDotsAll))
    ->SetTooltip("Enable all the tracks for the processing");
  pGraphics->AttachControl(MessageButton(none, "None", mButtonStyle, kMsgTagDotsNone))
    ->SetTooltip("Disables all the tracks for the processing");
}

void MainGUI::DrawObjects(IGraphics* pGraphics)
{
  // The extra colours are shifted one slot along the meter style: kX1 takes its kFG, kX2 its kX1
  // and kX3 its kX2.
  const IVStyle dotStyle = DEFAULT_STYLE.WithHideCursor(true)
                             .WithShowLabel(false)
                             .WithShowValue(true)
                             .WithDrawFrame(false)
                             .WithDrawShadows(false)
                             .WithEmboss(false)
                             .WithColor(EVColor::kX1, mMeterStyle.GetColor(EVColor::kFG))
                             .WithColor(EVColor::kX2, mMeterStyle.GetColor(EVColor::kX1))
                             .WithColor(EVColor::kX3, mMeterStyle.GetColor(EVColor::kX2))
                             .WithLabelText(mTinyText)
                             .WithValueText(mSmallText);

  const IRECT& column = mLoudnessRect;
  // DrawLUFS shrinks mLoudnessRect by its reset row, so the height of this grid depends on whether
  // DrawLUFS ran first.
  const float cellW = column.W() / kDotColumns;
  const float cellH = column.H() / kDotRows;
  const auto dotAction = [this](IControl* dot) {
    // Any control whose tag falls outside the dot range is ignored, so mDotStates is never indexed
    // out of bounds.
    const int index = dot->GetTag() - kCtrlTagDotFirst;
    if (index < 0 || index >= kNumDots)
      return;
    // The value becomes a single byte, 0 or 1. It is sent as a one-byte payload, with the dot
    // index in the tag field of the message.
    const uint8_t state = dot->GetValue() > 0.5 ? 1 : 0;
    mDotStates[index] = state;
    if (iplug::IEditorDelegate* delegate = dot->GetDelegate())
      delegate->SendArbitraryMsgFromUI(kMsgTagDotSwitch, index, 1, &state);
  };

  // n counts from 1 so the labels read 1..kNumDots, while the cell and tag use n-1. For example,
  // n=10 gives column 1 and row 1.
  for (int n = 1; n <= kNumDots; ++n)
  {
    const int c = (n - 1) % kDotColumns;
    const int r = (n - 1) / kDotColumns;
    const IRECT cell(column.L + c * cellW + kDotInset, column.T + r * cellH + kDotInset,
                     column.L + (c + 1) * cellW - kDotInset, column.T + (r + 1) * cellH - kDotInset);
    const std::string number = std::to_string(n);
    pGraphics->AttachControl(new KDotSwitchMeter(cell, dotAction, number.c_str(), dotStyle, number.c_str(), number.c_str()),
                             kCtrlTagDotFirst + n - 1, "dots");
  }
}

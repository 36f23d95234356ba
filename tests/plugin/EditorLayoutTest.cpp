/*
 * Checks the editor's default layout at 1080 by 600 against fixed rectangles. Tagged controls are
 * looked up by tag from kTaggedPlaces and compared for rectangle, bound parameter and page group.
 * Untagged controls are searched among all controls with Find, by type, rectangle and parameter.
 * Each test gets a fresh fixture whose EditorHarness opens the editor before the body and closes
 * it afterwards. Rectangles match when every edge is within nearRect's 0.002 tolerance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorHarness.h"
#include "platform/igraphics/IControls.h"

using iplug::kNoParameter;

namespace
{
using namespace kl::test;

struct TaggedPlace
{
  int tag;
  IRECT rect;
  int paramIdx;
  // An empty string marks controls outside the four page groups; EXPECT_STREQ compares it with
  // GetGroup().
  const char* group;
};

// Where the layout puts every control the feed looks up, at 1080 by 600.
const TaggedPlace kTaggedPlaces[] = {
  {kCtrlTagClipBypass, {940.f, 48.f, 1020.f, 80.f}, kParamClipBypass, "clipper"},
  {kCtrlTagClipInputMeter, {379.2f, 80.f, 699.6f, 480.f}, kNoParameter, "clipper"},
  {kCtrlTagClipGRMeter, {699.6f, 80.f, 1020.f, 480.f}, kNoParameter, "clipper"},
  {kCtrlTagLimitBypass, {940.f, 48.f, 1020.f, 80.f}, kParamLimitBypass, "limiter"},
  {kCtrlTagLimitInputMeter, {379.2f, 80.f, 699.6f, 480.f}, kNoParameter, "limiter"},
  {kCtrlTagLimitGRMeter, {699.6f, 80.f, 1020.f, 480.f}, kNoParameter, "limiter"},
  {kCtrlTagLimitReleaseSync, {659.6f, 480.f, 739.6f, 528.f}, kParamLimitRelease, "limiter"},
  {kCtrlTagLimitReleaseMs, {659.6f, 480.f, 739.6f, 528.f}, kParamLimitReleaseMs, "limiter"},
  {kCtrlTagCompBypass, {940.f, 48.f, 1020.f, 80.f}, kParamCompBypass, "compressor"},
  {kCtrlTagCompInputMeter, {379.2f, 80.f, 699.6f, 428.f}, kNoParameter, "compressor"},
  {kCtrlTagCompGRMeter, {699.6f, 80.f, 1020.f, 428.f}, kNoParameter, "compressor"},
  {kCtrlTagCompThreshold, {379.2f, 80.f, 1020.f, 428.f}, kParamCompThreshold, "compressor"},
  {kCtrlTagCompAttackSync, {459.35f, 454.f, 539.35f, 502.f}, kParamCompAttack, "compressor"},
  {kCtrlTagCompAttackMs, {459.35f, 454.f, 539.35f, 502.f}, kParamCompAttackMs, "compressor"},
  {kCtrlTagCompAttackMod, {539.45f, 454.f, 619.45f, 502.f}, kParamCompAttackMod, "compressor"},
  {kCtrlTagCompReleaseSync, {619.55f, 454.f, 699.55f, 502.f}, kParamCompRelease, "compressor"},
  {kCtrlTagCompReleaseMs, {619.55f, 454.f, 699.55f, 502.f}, kParamCompReleaseMs, "compressor"},
  {kCtrlTagCompReleaseMod, {699.65f, 454.f, 779.65f, 502.f}, kParamCompReleaseMod, "compressor"},
  {kCtrlTagEqBypass, {940.f, 48.f, 1020.f, 80.f}, kParamEqBypass, "eq"},
  {kCtrlTagSpectrum, {379.2f, 80.f, 1020.f, 528.f}, kParamEqOn0, "eq"},
  {kCtrlTagInMomentary, {47.36f, 48.9f, 154.24f, 120.1f}, kNoParameter, ""},
  {kCtrlTagInShortTerm, {180.96f, 48.9f, 287.84f, 120.1f}, kNoParameter, ""},
  {kCtrlTagInIntegrated, {47.36f, 137.9f, 154.24f, 209.1f}, kNoParameter, ""},
  {kCtrlTagInTruePeak, {180.96f, 137.9f, 287.84f, 209.1f}, kNoParameter, ""},
  {kCtrlTagOutMomentary, {47.36f, 278.9f, 154.24f, 350.1f}, kNoParameter, ""},
  {kCtrlTagOutShortTerm, {180.96f, 278.9f, 287.84f, 350.1f}, kNoParameter, ""},
  {kCtrlTagOutIntegrated, {47.36f, 367.9f, 154.24f, 439.1f}, kNoParameter, ""},
  {kCtrlTagOutTruePeak, {180.96f, 367.9f, 287.84f, 439.1f}, kNoParameter, ""},
  {kCtrlTagModuleTabs, {375.2f, 8.f, 1024.f, 44.f}, kNoParameter, ""},
};

// The EditorHarness member opens the editor on construction, so each TEST_F starts from the
// plug-in's default state.
class EditorLayout : public testing::Test
{
protected:
  // Untagged controls are found by where they sit and what they bind.
  template <typename Control>
  Control* Find(const IRECT& rect, int paramIdx = kNoParameter)
  {
    // Find returns the first control, in ForAllControls order, that passes the dynamic_cast and
    // matches both rectangle and parameter. The !found check keeps later matches from replacing
    // it.
    Control* found = nullptr;
    editor.ui().ForAllControls([&](IControl* c) {
      auto* typed = dynamic_cast<Control*>(c);
      // The default paramIdx of kNoParameter matches only controls bound to no parameter. Two
      // controls sharing a rectangle, such as the clip and limit gain knobs, are told apart only
      // by paramIdx.
      if (typed && !found && nearRect(c->GetRECT(), rect) && c->GetParamIdx() == paramIdx)
        found = typed;
    });
    // Returns nullptr when nothing matches; the tooltip test dereferences the result directly.
    return found;
  }

  EditorHarness editor;
};

TEST_F(EditorLayout, EveryTaggedControlSitsWhereTheLayoutPutsItBoundAndGrouped)
{
  for (const TaggedPlace& place : kTaggedPlaces)
  {
    // The trace prints the tag on failure, so the failing row of the table is known.
    SCOPED_TRACE(place.tag);
    IControl* control = editor.tagged(place.tag);
    // ASSERT stops the test here, because the checks below would dereference a null control.
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(nearRect(control->GetRECT(), place.rect));
    EXPECT_EQ(control->GetParamIdx(), place.paramIdx);
    EXPECT_STREQ(control->GetGroup(), place.group);
  }
}

TEST_F(EditorLayout, PagesHoldExactlyTheirControls)
{
  // These counts are the tagged rows of kTaggedPlaces plus the untagged page controls found below.
  // For example, the compressor's 10 tagged controls plus ratio, feedback, RMS and knee make 14,
  // and the clipper's 3 plus clip gain and soft clip make 5.
  EXPECT_EQ(editor.group("clipper").size(), 5u);
  EXPECT_EQ(editor.group("limiter").size(), 6u);
  EXPECT_EQ(editor.group("compressor").size(), 14u);
  EXPECT_EQ(editor.group("eq").size(), 2u);
}

TEST_F(EditorLayout, UntaggedControlsOfFooterPagesAndFaders)
{
  using namespace iplug::igraphics;
  // Footer cells 0, 1, 3, 4, 5; cell 2 stays empty.
  EXPECT_NE(Find<IVToggleControl>({381.778f, 546.f, 461.778f, 578.f}, kParamGlobalBypass), nullptr);
  EXPECT_NE(Find<IVToggleControl>({500.f, 546.f, 580.f, 578.f}, kParamSyncTimes), nullptr);
  EXPECT_NE(Find<IVButtonControl>({736.444f, 546.f, 816.444f, 578.f}), nullptr);
  EXPECT_NE(Find<IVButtonControl>({854.667f, 546.f, 934.667f, 578.f}), nullptr);
  EXPECT_NE(Find<IVToggleControl>({972.889f, 546.f, 1052.889f, 578.f}), nullptr);
  // Footer cells step by 118.222 pixels from x = 381.778, so cell 2 spans 618.222 to 736.444 over
  // the full footer height. Any control whose centre falls inside that span fails.
  const IRECT cell2(618.222f, 532.f, 736.444f, 592.f);
  editor.ui().ForAllControls([&](IControl* c) {
    EXPECT_FALSE(cell2.Contains(c->GetRECT().MW(), c->GetRECT().MH())) << "control in the empty footer cell";
  });
  // The about button leaves the top 20 pixels of the title cell.
  EXPECT_NE(Find<IVButtonControl>({8.f, 552.f, 362.667f, 592.f}), nullptr);

  // The faders fill 48-pixel columns on both sides of the module area, from 327.2 to 375.2 and
  // from 1024 to 1072.
  EXPECT_NE(Find<IVSliderControl>({327.2f, 44.f, 375.2f, 532.f}, kParamInputGain), nullptr);
  EXPECT_NE(Find<IVSliderControl>({1024.f, 44.f, 1072.f, 532.f}, kParamOutputGain), nullptr);

  EXPECT_NE(Find<IVButtonControl>({64.f, 476.f, 271.2f, 524.f}), nullptr) << "RESET";
  EXPECT_NE(Find<IVGroupControl>({16.f, 16.f, 319.2f, 230.f}), nullptr);
  EXPECT_NE(Find<IVGroupControl>({16.f, 246.f, 319.2f, 460.f}), nullptr);

  // Both gain knobs cover the same meter rectangle, so only their parameters distinguish them.
  EXPECT_NE(Find<IVKnobControl>({379.2f, 80.f, 1020.f, 480.f}, kParamClipGain), nullptr);
  EXPECT_NE(Find<IVKnobControl>({379.2f, 80.f, 1020.f, 480.f}, kParamLimitGain), nullptr);
  EXPECT_NE(Find<IVToggleControl>({659.6f, 480.f, 739.6f, 528.f}, kParamSoftClip), nullptr);
  EXPECT_NE(Find<IVKnobControl>({383.2f, 428.f, 455.3f, 528.f}, kParamCompRatio), nullptr);
  EXPECT_NE(Find<IVToggleControl>({779.75f, 454.f, 859.75f, 502.f}, kParamCompFeedback), nullptr);
  EXPECT_NE(Find<IVToggleControl>({859.85f, 454.f, 939.85f, 502.f}, kParamCompRms), nullptr);
  EXPECT_NE(Find<IVKnobControl>({943.9f, 428.f, 1016.f, 528.f}, kParamCompKnee), nullptr);
}

TEST_F(EditorLayout, TooltipsAreVerbatim)
{
  using namespace iplug::igraphics;
  // Tooltips are compared byte for byte with the layout's strings, spelling and doubled spaces
  // included.
  EXPECT_STREQ(Find<IVKnobControl>({379.2f, 80.f, 1020.f, 480.f}, kParamClipGain)->GetTooltip(),
               "Increases input gain to the clipper increasing amount of saturation");
  EXPECT_STREQ(Find<IVToggleControl>({859.85f, 454.f, 939.85f, 502.f}, kParamCompRms)->GetTooltip(),
               "Enable the RMS detection mode using the sidechain loudness for compression instead of true peaks, "
               "this results in  amore smoother action");
  EXPECT_STREQ(Find<IVKnobControl>({943.9f, 428.f, 1016.f, 528.f}, kParamCompKnee)->GetTooltip(),
               "Changes the seeptness of the compression curve from very hard to a more gentle one");
  EXPECT_STREQ(editor.tagged(kCtrlTagLimitGRMeter)->GetTooltip(),
               "Shows the amount of gain reduction being applied by the limiter to the selected dots on the left");
  EXPECT_STREQ(editor.tabs().GetTooltip(),
               "Click on a tab to show the module's controls, drag and drop them to change module order");
  // The clipper's bypass is expected to carry an empty tooltip.
  EXPECT_STREQ(editor.tagged(kCtrlTagClipBypass)->GetTooltip(), "");
}

TEST_F(EditorLayout, AnalyzerValuesLinkToTheSameParameters)
{
  IControl* analyzer = editor.tagged(kCtrlTagSpectrum);
  // The analyzer carries one value per band setting, kNumEqBands times kEqBandSettings in total.
  ASSERT_EQ(analyzer->NVals(), kNumEqBands * kEqBandSettings);
  // Value v binds parameter v, so the equalizer parameters must occupy indices 0 to NVals() - 1.
  // Value 0's parameter, kParamEqOn0 in the table, must therefore be 0.
  for (int v = 0; v < analyzer->NVals(); ++v)
    EXPECT_EQ(analyzer->GetParamIdx(v), v);
}
} // namespace

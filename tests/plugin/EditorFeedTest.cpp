#include <gtest/gtest.h>

#include <ebur128.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "EditorHarness.h"
#include "editor/KSpectrumAnalyzerGUI.h"
#include "editor/ModuleTabs.h"
#include "platform/igraphics/IPanelControl.h"
#include "StateTestSupport.h"

namespace
{
using namespace kl::test;

// Centre of tab position p in the module tab strip.
constexpr float kTabY = 26.f;
float TabX(int position) { return 375.2f + (static_cast<float>(position) + 0.5f) * (1024.f - 375.2f) / 4.f; }

std::string OneDecimal(double value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f", value);
  return text;
}

// The readings libebur128 gives for the same stereo audio, fed on its own.
struct IndependentMeasurement
{
  std::string momentary;
  std::string shortTerm;
  std::string integrated;
  std::string truePeak;

  explicit IndependentMeasurement(const EngineHarness::Channels& audio, unsigned rate)
  {
    // Gated loudness from the histogram, as the plug-in's integrated meter keeps it.
    ebur128_state* state = ebur128_init(
      2, rate, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM);
    std::vector<double> interleaved;
    for (std::size_t i = 0; i < audio[0].size(); ++i)
    {
      interleaved.push_back(audio[0][i]);
      interleaved.push_back(audio[1][i]);
    }
    ebur128_add_frames_double(state, interleaved.data(), audio[0].size());
    double value = 0.0;
    ebur128_loudness_momentary(state, &value);
    momentary = OneDecimal(value);
    ebur128_loudness_shortterm(state, &value);
    shortTerm = OneDecimal(value);
    ebur128_loudness_global(state, &value);
    integrated = OneDecimal(value);
    double peak = 0.0;
    for (unsigned ch = 0; ch < 2; ++ch)
    {
      double channelPeak = 0.0;
      ebur128_true_peak(state, ch, &channelPeak);
      peak = std::max(peak, channelPeak);
    }
    truePeak = OneDecimal(20.0 * std::log10(peak));
    ebur128_destroy(&state);
  }
};

EngineHarness::Channels StereoSine(double frequency, double dbfs, double seconds, double rate)
{
  const std::vector<double> tone =
    sine(frequency, rate, static_cast<int>(seconds * rate), std::pow(10.0, dbfs / 20.0));
  return {tone, tone};
}

TEST(EditorFeed, LoudnessCaptionsShowWhatAnIndependentMeterMeasures)
{
  EditorHarness editor;
  const EngineHarness::Channels input = StereoSine(1000.0, -12.0, 3.0, 48000.0);
  const EngineHarness::Channels output = editor.process(input);
  editor.tick();

  const IndependentMeasurement in(input, 48000);
  EXPECT_EQ(editor.captionText(kCtrlTagInMomentary), in.momentary);
  EXPECT_EQ(editor.captionText(kCtrlTagInShortTerm), in.shortTerm);
  EXPECT_EQ(editor.captionText(kCtrlTagInIntegrated), in.integrated);
  EXPECT_EQ(editor.captionText(kCtrlTagInTruePeak), in.truePeak);
  EXPECT_EQ(in.truePeak, "-12.0");

  const IndependentMeasurement out(output, 48000);
  EXPECT_EQ(editor.captionText(kCtrlTagOutMomentary), out.momentary);
  EXPECT_EQ(editor.captionText(kCtrlTagOutShortTerm), out.shortTerm);
  EXPECT_EQ(editor.captionText(kCtrlTagOutIntegrated), out.integrated);
  EXPECT_EQ(editor.captionText(kCtrlTagOutTruePeak), out.truePeak);
}

TEST(EditorFeed, TruePeakWithoutAMeasurementReadsMinusInf)
{
  EditorHarness editor;
  EXPECT_EQ(editor.captionText(kCtrlTagInTruePeak), "") << "empty until the first tick";
  editor.tick();
  EXPECT_EQ(editor.captionText(kCtrlTagInTruePeak), "-inf");
  EXPECT_EQ(editor.captionText(kCtrlTagOutTruePeak), "-inf");
}

TEST(EditorFeed, ResetRestartsAllEightMeasurements)
{
  EditorHarness editor;
  editor.process(StereoSine(1000.0, -12.0, 2.0, 48000.0));
  editor.tick();
  ASSERT_EQ(editor.captionText(kCtrlTagInTruePeak), "-12.0");

  editor.clickCentre({64.f, 476.f, 271.2f, 524.f});
  // A quieter signal after the reset: every reading comes from it alone.
  const EngineHarness::Channels quiet = StereoSine(1000.0, -30.0, 2.0, 48000.0);
  const EngineHarness::Channels output = editor.process(quiet);
  editor.tick();

  const IndependentMeasurement in(quiet, 48000);
  const IndependentMeasurement out(output, 48000);
  const std::array<std::pair<int, std::string>, 8> expected = {{
    {kCtrlTagInMomentary, in.momentary},
    {kCtrlTagInShortTerm, in.shortTerm},
    {kCtrlTagInIntegrated, in.integrated},
    {kCtrlTagInTruePeak, in.truePeak},
    {kCtrlTagOutMomentary, out.momentary},
    {kCtrlTagOutShortTerm, out.shortTerm},
    {kCtrlTagOutIntegrated, out.integrated},
    {kCtrlTagOutTruePeak, out.truePeak},
  }};
  for (const auto& [tag, text] : expected)
    EXPECT_EQ(editor.captionText(tag), text) << "tag " << tag;
  EXPECT_EQ(editor.captionText(kCtrlTagInTruePeak), "-30.0");
}

TEST(EditorFeed, WithoutOversamplingTheAnalyzerStaysWithinTheSpectrum)
{
  // 32 kHz runs at the host rate: the axis reaches past half the rate.
  EditorHarness editor(32000.0);
  editor.process(StereoSine(1000.0, -12.0, 1.0, 32000.0));
  for (int i = 0; i < 3; ++i)
    editor.tick();
  EXPECT_TRUE(editor.groupVisible("eq"));
}

// The analyzer's plot: its left 32 pixels and bottom 32 pixels hold the scale; 10 Hz to 22 kHz
// on a logarithmic axis, -120 dB to 0 dB.
constexpr float kPlotL = 379.2f + 32.f;
constexpr float kPlotR = 1020.f;
constexpr float kPlotT = 80.f;
constexpr float kPlotB = 528.f - 32.f;
float PlotX(double hz) { return kPlotL + (kPlotR - kPlotL) * static_cast<float>(std::log10(hz / 10.0) / std::log10(2200.0)); }
float PlotY(double dB) { return kPlotB - (kPlotB - kPlotT) * static_cast<float>((dB + 120.0) / 120.0); }

// Where the spectrum (its purple fill) is drawn highest: the top row over the plot, and the top
// of the column at x.
bool IsSpectrum(const IColor& c) { return c.R > c.G + 20 && c.B > c.G + 40; }
int SpectrumTopAt(EditorHarness& editor, int x)
{
  for (int y = static_cast<int>(kPlotT); y < static_cast<int>(kPlotB); ++y)
    if (IsSpectrum(editor.ui().GetPixel(x, y)))
      return y;
  return static_cast<int>(kPlotB);
}
int SpectrumTop(EditorHarness& editor)
{
  int top = static_cast<int>(kPlotB);
  for (int x = static_cast<int>(kPlotL) + 1; x < static_cast<int>(kPlotR) - 1; ++x)
    top = std::min(top, SpectrumTopAt(editor, x));
  return top;
}

// A -12 dBFS tone at 1 kHz: the spectrum is drawn highest at the tone's column; at 48 kHz (bins
// about as wide as the columns near 1 kHz) at the tone's level. At 32 kHz the spectrum arrays end
// below the axis' top frequency, and a column reads only the one bin at or above its frequency,
// which may miss the tone's own bin: there only the place of the peak is checked.
TEST(EditorFeed, SpectrumPeakSitsAtTheTonesFrequencyAndLevel)
{
  for (const auto& [rate, levelShown] : {std::pair{48000.0, true}, std::pair{32000.0, false}})
  {
    SCOPED_TRACE(rate);
    EditorHarness editor(rate);
    for (int tick = 0; tick < 100; ++tick)
    {
      editor.play(1000.0, -12.0, 0.02, rate);
      editor.tick();
    }
    const int atTone = SpectrumTopAt(editor, static_cast<int>(PlotX(1000.0)));
    if (levelShown)
    {
      EXPECT_NEAR(atTone, PlotY(-12.0), 4.f);
    }
    EXPECT_LE(atTone, SpectrumTop(editor) + 1);
    // Two octaves away on either side the hump is lower.
    EXPECT_GT(SpectrumTopAt(editor, static_cast<int>(PlotX(250.0))), atTone + 10);
    EXPECT_GT(SpectrumTopAt(editor, static_cast<int>(PlotX(4000.0))), atTone + 10);
  }
}

TEST(EditorFeed, TabDragSendsTheOrderAndTheNextTickChangesNothing)
{
  EditorHarness editor;
  editor.tick();
  editor.drag(TabX(3), kTabY, TabX(0), kTabY);

  const ModuleOrder expected{kModuleLimiter, kModuleCompressor, kModuleClipper, kModuleEqualizer};
  EXPECT_EQ(editor->GetModuleOrder(), expected);
  EXPECT_EQ(editor->mSelectedTab.load(), 0);
  EXPECT_NE(stateDocument(editor.plug()).find("\"modulesOrder\":[3,1,2,0]"), std::string::npos) << stateDocument(editor.plug());
  EXPECT_TRUE(editor.groupVisible("limiter"));
  EXPECT_FALSE(editor.groupVisible("eq"));

  editor.frame();
  editor.plug().OnIdle();
  EXPECT_FALSE(editor.tabs().IsDirty());
  EXPECT_EQ(editor.tabs().mTabOrder, (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(editor->GetModuleOrder(), expected);

  // The first tab now holds the limiter.
  editor.click(TabX(1), kTabY);
  editor.click(TabX(0), kTabY);
  EXPECT_EQ(editor->mSelectedTab.load(), 0);
  EXPECT_TRUE(editor.groupVisible("limiter"));
}

// A state load that reorders the modules leaves the highlighted position as it was and shows
// exactly the page of the module now there, as a click on that tab would, without a message
// back: the position and the loaded order stay. The limiter's release caption takes a click
// only while the limiter's page shows.
TEST(EditorFeed, StateLoadThatReordersTheTabsShowsTheHighlightedTabsPage)
{
  struct Case
  {
    int position;
    std::vector<int> order;
    const char* page;
  };
  const Case cases[] = {
    {1, {2, 0, 3, 1}, "eq"},
    {0, {3, 1, 2, 0}, "limiter"},
    {3, {3, 1, 2, 0}, "eq"},
    {2, {1, 3, 0, 2}, "eq"},
    {3, {2, 0, 3, 1}, "compressor"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "position " << c.position << ", page " << c.page);
    EditorHarness editor;
    editor.click(TabX(c.position), kTabY);
    editor.tick();

    std::string text = stateDocument(editor.plug());
    const std::string defaultOrder = "\"modulesOrder\":[0,1,2,3]";
    std::string loadedOrder = "\"modulesOrder\":[";
    for (const int module : c.order)
      loadedOrder += std::to_string(module) + ",";
    loadedOrder.back() = ']';
    text.replace(text.find(defaultOrder), defaultOrder.size(), loadedOrder);
    ASSERT_GT(editor->UnserializeState(framedChunk(text), 0), 0);

    editor.tick();
    EXPECT_EQ(editor.tabs().mTabOrder, c.order);
    EXPECT_EQ(editor->mSelectedTab.load(), c.position);
    EXPECT_NEAR(editor.tabs().GetValue(), c.position / 3.0, 1e-9);
    EXPECT_NE(stateDocument(editor.plug()).find(loadedOrder), std::string::npos);
    for (const char* group : kModulePageGroups)
    {
      const bool shown = std::string(group) == c.page;
      EXPECT_EQ(editor.groupVisible(group), shown) << group;
      for (IControl* control : editor.group(group))
        EXPECT_TRUE(shown || control->IsHidden()) << group;
    }

    const double release = editor.value(kParamLimitRelease);
    editor.click(699.f, 515.f);
    EXPECT_EQ(editor.ui().GetPendingPopupMenu() != nullptr, std::string(c.page) == "limiter");
    editor.ui().DismissPopupMenu();
    EXPECT_EQ(editor.value(kParamLimitRelease), release);
  }
}

// The time controls a page shows follow SYNC from the click on its tab on, before any timer
// tick: never both sets in one frame.
TEST(EditorFeed, TabClickShowsTheTimeControlsOfTheSyncSettingAtOnce)
{
  struct Case
  {
    int position;
    bool sync;
    std::vector<int> shown;
    std::vector<int> hidden;
  };
  const std::vector<int> compSync{kCtrlTagCompAttackSync, kCtrlTagCompAttackMod, kCtrlTagCompReleaseSync,
                                  kCtrlTagCompReleaseMod};
  const std::vector<int> compMs{kCtrlTagCompAttackMs, kCtrlTagCompReleaseMs};
  const Case cases[] = {
    {1, true, compSync, compMs},
    {1, false, compMs, compSync},
    {3, true, {kCtrlTagLimitReleaseSync}, {kCtrlTagLimitReleaseMs}},
    {3, false, {kCtrlTagLimitReleaseMs}, {kCtrlTagLimitReleaseSync}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "position " << c.position << " sync " << c.sync);
    EditorHarness editor;
    editor.tick();
    if (!c.sync)
      editor.click(540.f, 562.f);
    ASSERT_EQ(editor.value(kParamSyncTimes) != 0.0, c.sync);
    // Away and back, so the page is shown by the click itself.
    editor.click(TabX(c.position), kTabY);
    editor.click(TabX(0), kTabY);
    editor.click(TabX(c.position), kTabY);
    for (const int tag : c.shown)
      EXPECT_FALSE(editor.tagged(tag)->IsHidden()) << tag;
    for (const int tag : c.hidden)
      EXPECT_TRUE(editor.tagged(tag)->IsHidden()) << tag;
  }
}

// Automation switches the selected band off while audio plays: its editor goes with it, and a
// click where its mute toggle was leaves the band alone.
TEST(EditorFeed, BandSwitchedOffFromOutsideTakesItsEditorAlong)
{
  EditorHarness editor;
  editor.set(EqParam(3, kEqBandOn), 1.0);
  editor.set(EqParam(3, kEqBandFreq), 1000.0);
  editor.set(EqParam(3, kEqBandGain), 6.0);
  editor.play(1000.0, -20.0, 0.05);
  editor.tick();
  auto& analyzer = *static_cast<KSpectrumAnalyzerGUI*>(editor.tagged(kCtrlTagSpectrum));
  editor.clickCentre(analyzer.GetDotRect(3));
  editor.tick();
  ASSERT_EQ(analyzer.GetSelectedBand(), 3);
  const IRECT mute = analyzer.GetBandEditorControl(KSpectrumAnalyzerGUI::kTargetMute)->GetRECT();

  editor.set(EqParam(3, kEqBandOn), 0.0);
  editor.play(1000.0, -20.0, 0.05);
  editor.tick();
  editor.clickCentre(mute);
  EXPECT_EQ(analyzer.GetSelectedBand(), -1);
  EXPECT_EQ(editor.value(EqParam(3, kEqBandMute)), 0.0);
}

TEST(EditorFeed, SyncSwitchesTimeCaptionsWithinOneTick)
{
  EditorHarness editor;
  const float syncX = 540.f;
  const float syncY = 562.f;
  ASSERT_NE(editor.value(kParamSyncTimes), 0.0);

  editor.click(TabX(1), kTabY);
  editor.tick();
  for (int tag : {kCtrlTagCompAttackSync, kCtrlTagCompAttackMod, kCtrlTagCompReleaseSync, kCtrlTagCompReleaseMod})
    EXPECT_FALSE(editor.tagged(tag)->IsHidden()) << tag;
  EXPECT_TRUE(editor.tagged(kCtrlTagCompAttackMs)->IsHidden());
  EXPECT_TRUE(editor.tagged(kCtrlTagCompReleaseMs)->IsHidden());

  editor.click(syncX, syncY);
  EXPECT_EQ(editor.value(kParamSyncTimes), 0.0);
  editor.tick();
  for (int tag : {kCtrlTagCompAttackSync, kCtrlTagCompAttackMod, kCtrlTagCompReleaseSync, kCtrlTagCompReleaseMod})
    EXPECT_TRUE(editor.tagged(tag)->IsHidden()) << tag;
  EXPECT_FALSE(editor.tagged(kCtrlTagCompAttackMs)->IsHidden());
  EXPECT_FALSE(editor.tagged(kCtrlTagCompReleaseMs)->IsHidden());

  editor.click(TabX(3), kTabY);
  editor.tick();
  EXPECT_TRUE(editor.tagged(kCtrlTagLimitReleaseSync)->IsHidden());
  EXPECT_FALSE(editor.tagged(kCtrlTagLimitReleaseMs)->IsHidden());
  editor.click(syncX, syncY);
  editor.tick();
  EXPECT_FALSE(editor.tagged(kCtrlTagLimitReleaseSync)->IsHidden());
  EXPECT_TRUE(editor.tagged(kCtrlTagLimitReleaseMs)->IsHidden());
}

TEST(EditorFeed, BypassDisablesEveryPageButItsBypassToggle)
{
  EditorHarness editor;
  const std::pair<const char*, int> pages[] = {
    {"clipper", kCtrlTagClipBypass}, {"eq", kCtrlTagEqBypass}, {"compressor", kCtrlTagCompBypass},
    {"limiter", kCtrlTagLimitBypass}};

  editor.click(421.778f, 562.f);
  ASSERT_EQ(editor.value(kParamGlobalBypass), 1.0);
  editor.tick();
  for (const auto& [group, bypassTag] : pages)
    for (IControl* c : editor.group(group))
      EXPECT_EQ(c->IsDisabled(), c != editor.tagged(bypassTag)) << group;

  editor.click(421.778f, 562.f);
  editor.tick();
  for (const auto& [group, bypassTag] : pages)
    for (IControl* c : editor.group(group))
      EXPECT_FALSE(c->IsDisabled()) << group;

  // A module's own bypass disables its page alone; its toggle stays live to switch it back.
  editor.click(TabX(2), kTabY);
  editor.clickCentre(editor.tagged(kCtrlTagClipBypass)->GetRECT());
  ASSERT_EQ(editor.value(kParamClipBypass), 1.0);
  editor.tick();
  EXPECT_TRUE(editor.tagged(kCtrlTagClipInputMeter)->IsDisabled());
  EXPECT_FALSE(editor.tagged(kCtrlTagCompInputMeter)->IsDisabled());
  editor.clickCentre(editor.tagged(kCtrlTagClipBypass)->GetRECT());
  EXPECT_EQ(editor.value(kParamClipBypass), 0.0);
}

// Counts the disabled states set on it.
class DisabledStateProbe : public IControl
{
public:
  DisabledStateProbe()
  : IControl(IRECT(0.f, 0.f, 1.f, 1.f))
  {
  }
  void Draw(IGraphics&) override {}
  void SetDisabled(bool disable) override
  {
    ++mSets;
    IControl::SetDisabled(disable);
  }
  int mSets = 0;
};

TEST(EditorFeed, PageStateIsSetOnlyWhenItChangesAndANewEditorGetsItAtOnce)
{
  DisabledStateProbe* probe = nullptr;
  EditorHarness editor([&probe](IGraphics& ui) {
    probe = new DisabledStateProbe();
    ui.AttachControl(probe, iplug::igraphics::kNoTag, kModulePageGroups[kModuleCompressor]);
  });
  editor.tick();
  EXPECT_EQ(probe->mSets, 1);
  EXPECT_FALSE(probe->IsDisabled());
  editor.tick();
  EXPECT_EQ(probe->mSets, 1);

  editor.plug().HostSetParameterNormalized(kParamCompBypass, 1.0);
  editor.tick();
  EXPECT_EQ(probe->mSets, 2);
  EXPECT_TRUE(probe->IsDisabled());
  editor.tick();
  EXPECT_EQ(probe->mSets, 2);

  editor.plug().HostCloseEditor();
  ASSERT_TRUE(editor.plug().HostOpenEditor(false));
  editor.tick();
  EXPECT_EQ(probe->mSets, 1);
  EXPECT_TRUE(probe->IsDisabled());
}

// A layout may leave a control the feed writes to without its tag, or put a control of another
// kind under that tag: the feed skips it, and the editor plays, follows tab clicks, SYNC and
// BYPASS, and feeds the rest.
TEST(EditorFeed, ControlMissingOrOfAnotherKindUnderAFedTagIsSkipped)
{
  const int fedTags[] = {kCtrlTagModuleTabs,  kCtrlTagSpectrum,      kCtrlTagCompBypass,     kCtrlTagLimitInputMeter,
                         kCtrlTagCompGRMeter, kCtrlTagCompThreshold, kCtrlTagInTruePeak,     kCtrlTagOutIntegrated,
                         kCtrlTagCompAttackMs, kCtrlTagLimitReleaseSync};
  for (const bool otherKind : {false, true})
    for (const int tag : fedTags)
    {
      SCOPED_TRACE(testing::Message() << "tag " << tag << (otherKind ? " of another kind" : " missing"));
      EditorHarness editor([tag, otherKind](IGraphics& ui) {
        IControl* fed = ui.GetControlWithTag(tag);
        const std::string group = fed->GetGroup();
        fed->SetTagAndGroup(iplug::igraphics::kNoTag, group.c_str());
        if (otherKind)
          ui.AttachControl(new iplug::igraphics::IPanelControl(fed->GetRECT(), IColor()), tag, group.c_str());
      });
      editor.play(1000.0, -12.0, 0.5);
      editor.tick();
      for (int position = 3; position >= 0; --position)
      {
        editor.click(TabX(position), kTabY);
        editor.tick();
      }
      editor.click(540.f, 562.f);
      editor.click(421.778f, 562.f);
      editor.play(1000.0, -12.0, 0.5);
      editor.tick();

      EXPECT_EQ(editor.captionText(kCtrlTagOutTruePeak), "-12.0");
      EXPECT_TRUE(editor.groupVisible("eq"));
      EXPECT_FALSE(editor.tagged(kCtrlTagEqBypass)->IsDisabled());
      EXPECT_TRUE(editor.tagged(kCtrlTagLimitReleaseMs)->IsDisabled());
    }
}

TEST(EditorFeed, StoppedLogicFollowsBandEditsWithoutAudio)
{
  for (const auto& [host, follows] : {std::pair{"Logic Pro X", true}, std::pair{"Reaper", false}})
  {
    SCOPED_TRACE(host);
    EditorHarness editor(48000.0, host);
    const iplug::IParam* freq = editor->GetParam(kParamEqFreq0);
    const int before = editor->mEqualizer->getBand(0)->GetFreq();
    editor->SendParameterValueFromUI(kParamEqFreq0, freq->ToNormalized(1234.0));
    editor.tick();
    EXPECT_EQ(editor->mEqualizer->getBand(0)->GetFreq() == 1234, follows) << before;
  }
}
} // namespace

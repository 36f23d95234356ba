// One rule for a typed value: what `--set` and `--settings` take is what the editor's text entry
// takes, the same value, and what one refuses the other refuses.

#include "host/common/HostError.h"
#include "host/session/ParamLookup.h"
#include "host/session/PluginParams.h"
#include "platform/igraphics/IControl.h"
#include "platform/igraphics/IGraphics.h"
#include "support/NamedCase.h"
#include "support/RecordingDelegate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace
{

using namespace kl::host;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IRECT;
using iplug::igraphics::IText;

// Parameter indices, used both to declare the parameters below and as each case's paramIdx.
enum
{
  kThreshold,
  kFreq,
  kShape,
  kSoftClip,
  kRelease
};

// A few parameters declared as the plug-in declares them.
class PluginLikeParams : public kl::test::RecordingDelegate
{
public:
  // Declares five parameters of the kinds typed text must handle: a gain from -60 to 0 in steps of
  // 0.1, an integer frequency in Hz from 20 to 20000, a 21-value enum whose only display texts sit
  // at 10 and 17, a bool, and a 10-value enum with a text for every value.
  PluginLikeParams()
  {
    addParam(kThreshold).InitGain("Comp. Threshold", 0.0, -60.0, 0.0, 0.1);
    addParam(kFreq).InitInt("Eq Freq 0", 1000, 20, 20000, "Hz");
    iplug::IParam& shape = addParam(kShape);
    // Values 0 to 20 with 10 as the default, so "25" lies beyond the range and the editor clamps
    // it to 20.
    shape.InitEnum("Eq Shape 0", 10, 21);
    shape.SetDisplayText(10, "Bell");
    shape.SetDisplayText(17, "LP 48dB");
    addParam(kSoftClip).InitBool("Soft clip", true);
    iplug::IParam& release = addParam(kRelease);
    release.InitEnum("Limit. Release", 2, 10);
    // Value n gets the text "1/" followed by 2 to the power n, so 4 reads "1/16" and no value
    // reads "1/3".
    for (int division = 0; division < 10; ++division)
      release.SetDisplayText(division, ("1/" + std::to_string(1 << division)).c_str());
  }
};

// A control whose text entry the test answers.
class EntryOwner : public IControl
{
public:
  using IControl::IControl;
  // Nothing to draw; the control only gives the text entry an owner tied to the case's parameter.
  void Draw(IGraphics&) override {}
};

// One typed text for one parameter, and what both entry points should make of it.
struct TypedCase : kl::test::NamedCase
{
  int paramIdx;
  const char* text;
  std::optional<double> value; // none: refused
  // Where the editor differs: it clamps a value beyond the range, which `--set` refuses.
  std::optional<double> clampedByTheEditor = std::nullopt;
};

class TypedValue : public testing::TestWithParam<TypedCase>
{
protected:
  // The value `--set` applies, as the plug-in rounds it; nothing where it refuses the text.
  std::optional<double> byTheHost(const char* text)
  {
    // The text is parsed against the same description of the parameter that the host builds for
    // `--set`, and a refusal surfaces as UsageError. Constrain then rounds the parsed value, so
    // "100.5" on the integer frequency comes back as 101.
    const iplug::IParam& param = *mParams.GetParam(GetParam().paramIdx);
    try
    {
      // The cases expect "6 dB" on the threshold to be refused here rather than clamped to 0, so
      // that refusal has to come from the parse, before Constrain sees the value.
      return param.Constrain(parseParamValue(describeParam(param, GetParam().paramIdx), text));
    }
    catch (const UsageError&)
    {
      return std::nullopt;
    }
  }

  // The value the editor's text entry sets; nothing where it changes nothing.
  std::optional<double> byTheEditor(const char* text)
  {
    // A fresh editor per call, with mParams as its delegate; mUI points at it only while the entry
    // is committed and is cleared before the local graphics object is destroyed.
    IGraphics graphics(mParams, 400, 200, 60, 1.f);
    mParams.mUI = &graphics;
    auto* owner = new EntryOwner(IRECT(10, 10, 110, 40), GetParam().paramIdx);
    graphics.AttachControl(owner);
    graphics.CreateTextEntry(*owner, IText(14), IRECT(10, 10, 210, 40), "", 0);
    // The commit itself succeeds even for text the parameter refuses; a refusal shows only as no
    // edit reaching the delegate.
    EXPECT_TRUE(graphics.CommitTextEntry(text));
    mParams.mUI = nullptr;
    // mParams is built anew for each case and byTheHost records no edit, so any entry in
    // mParamEdits comes from this commit.
    if (mParams.mParamEdits.empty())
      return std::nullopt;
    // Reads the stored value back, which is the entry's result after the parameter's own rounding
    // and clamping.
    return mParams.GetParam(GetParam().paramIdx)->Value();
  }

  PluginLikeParams mParams;
};

// Runs each text through both entry points and compares each result with its expectation. Each
// failure is labelled with its entry point, so it says which one disagreed.
TEST_P(TypedValue, TheHostAndTheEditorAgreeButTheEditorClampsWhatTheHostRefuses)
{
  const TypedCase& c = GetParam();
  // Only out-of-range cases set clampedByTheEditor; for example, "5" on the frequency expects
  // nothing from `--set` but 20 from the editor.
  const std::optional<double> editorValue = c.clampedByTheEditor ? c.clampedByTheEditor : c.value;
  // Both results are computed before the loop, host first, since the elements of a braced list are
  // evaluated left to right.
  for (const auto& [entryPoint, value, expected] :
       {std::tuple{"--set", byTheHost(c.text), c.value}, std::tuple{"the editor", byTheEditor(c.text), editorValue}})
  {
    // Asserting presence first stops the case before *value is read on an empty optional.
    ASSERT_EQ(value.has_value(), expected.has_value()) << entryPoint << " with \"" << c.text << "\"";
    if (expected)
    {
      EXPECT_NEAR(*value, *expected, 1e-9) << entryPoint << " with \"" << c.text << "\"";
    }
  }
}

// A value beyond the range is the one difference: `--set` refuses it, the editor clamps it.
INSTANTIATE_TEST_SUITE_P(
  Texts, TypedValue,
  testing::Values(TypedCase{"BareNumber", kThreshold, "-3", -3.0},
                  TypedCase{"NumberAndUnit", kThreshold, "-3 dB", -3.0},
                  TypedCase{"BlanksAround", kThreshold, "  -3 dB ", -3.0},
                  TypedCase{"UnitInAnyCase", kFreq, "2000 hz", 2000.0},
                  TypedCase{"UnitWithoutABlank", kThreshold, "-3db", -3.0},
                  TypedCase{"PlusSign", kFreq, "+300", 300.0},
                  TypedCase{"Exponent", kFreq, "1e3", 1000.0},
                  TypedCase{"SteppedValueRoundedAsThePlugInRounds", kFreq, "100.5", 101.0},
                  TypedCase{"AboveTheRange", kThreshold, "6 dB", std::nullopt, 0.0},
                  TypedCase{"BelowTheRange", kFreq, "5", std::nullopt, 20.0},
                  TypedCase{"BeyondTheDisplayTexts", kShape, "25", std::nullopt, 20.0},
                  TypedCase{"DoubleSign", kThreshold, "+-3", std::nullopt},
                  TypedCase{"DecimalComma", kThreshold, "-3,5", std::nullopt},
                  TypedCase{"UnitPrefix", kFreq, "2k", std::nullopt},
                  TypedCase{"AnotherUnit", kThreshold, "-3 Hz", std::nullopt},
                  TypedCase{"UnitAlone", kThreshold, "dB", std::nullopt},
                  TypedCase{"Hexadecimal", kFreq, "0x10", std::nullopt},
                  TypedCase{"Infinite", kThreshold, "-inf", std::nullopt},
                  TypedCase{"InfiniteWithUnit", kThreshold, "-inf dB", std::nullopt},
                  TypedCase{"NotANumber", kThreshold, "nan", std::nullopt},
                  TypedCase{"Empty", kThreshold, "", std::nullopt},
                  TypedCase{"DisplayText", kShape, "Bell", 10.0},
                  TypedCase{"DisplayTextInAnyCase", kShape, "lp 48db", 17.0},
                  TypedCase{"DisplayTextWithBlanksAround", kShape, " Bell ", 10.0},
                  TypedCase{"NumberOfADisplayText", kShape, "10", 10.0},
                  TypedCase{"PartOfADisplayText", kShape, "Bel", std::nullopt},
                  TypedCase{"OnOff", kSoftClip, "on", 1.0},
                  TypedCase{"OnOffInCapitals", kSoftClip, "OFF", 0.0},
                  TypedCase{"DivisionIsATextNotAQuotient", kRelease, "1/16", 4.0},
                  TypedCase{"DivisionItDoesNotHave", kRelease, "1/3", std::nullopt}),
  kl::test::caseName);

} // namespace

#include "e2e/RunProgram.h"
#include "support/NamedCase.h"
#include "support/ScratchFolder.h"
#include "vocabulary/Parameters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>

namespace
{

using namespace kl::test;

// Band 3 switched on at 1 kHz, +6 dB; a click on its dot selects it and the next timer tick
// shows its editor, whose gain, frequency and shape captions sit side by side above the dot.
const std::vector<std::string> kBandThree = {"--set", "Eq On/Off 3=1", "--set", "Eq Freq 3=1000",
                                             "--set", "Eq Gain 3=6"};
const std::string kSelectBandThree = "click 775 226\nidle 40\n";
const std::string kGainCaption = "581 185";
const std::string kFreqCaption = "650 185";
const std::string kShapeCaption = "717 185";
// The compressor's tab and the value in the middle of its threshold knob.
const std::string kOnThreshold = "click 618 26\nidle 40\nclick 698 263\n";

struct PromptFault : NamedCase
{
  std::string events;
  // Parameters the events change, with their saved values after them.
  std::vector<std::pair<int, double>> changes;
};

std::string savedValueOf(int paramIdx)
{
  return "/params/" + std::to_string(paramIdx) + "/value";
}

class EditorPrompts : public testing::TestWithParam<PromptFault>
{
protected:
  static void SetUpTestSuite()
  {
    sBaseline = std::make_unique<ScratchFolder>();
    const ProgramRun run = runEditor(*sBaseline, {"--save-state", (*sBaseline / "before.json").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  static void TearDownTestSuite() { sBaseline.reset(); }

  static ProgramRun runEditor(const ScratchFolder& folder, std::vector<std::string> options)
  {
    std::vector<std::string> args = {"editor", "--seconds", "0.5", "--png", (folder / "editor.png").string()};
    args.insert(args.end(), kBandThree.begin(), kBandThree.end());
    args.insert(args.end(), options.begin(), options.end());
    return runKestrolumenfold(args, folder.path());
  }

  static std::unique_ptr<ScratchFolder> sBaseline;
  ScratchFolder mFolder;
};

std::unique_ptr<ScratchFolder> EditorPrompts::sBaseline;

// What a person types into a caption's entry or picks from its menu changes the saved state
// exactly as they meant, and nothing else.
TEST_P(EditorPrompts, ChangeOnlyWhatThePersonMeant)
{
  ASSERT_TRUE(sBaseline);
  std::ofstream(mFolder / "events.txt") << GetParam().events;
  const ProgramRun run = runEditor(mFolder, {"--events", (mFolder / "events.txt").string(), "--save-state",
                                             (mFolder / "after.json").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const nlohmann::json before = nlohmann::json::parse(readWhole(*sBaseline / "before.json"));
  nlohmann::json expected = before;
  for (const auto& [paramIdx, value] : GetParam().changes)
    expected[nlohmann::json::json_pointer(savedValueOf(paramIdx))] = value;
  const nlohmann::json after = nlohmann::json::parse(readWhole(mFolder / "after.json"));
  EXPECT_EQ(after, expected) << "from what was expected to what was saved: " << nlohmann::json::diff(expected, after);
}

const int kFreq = EqParam(3, kEqBandFreq);
const int kGain = EqParam(3, kEqBandGain);
const int kShape = EqParam(3, kEqBandShape);
constexpr double kHighShelf = 14.0;

INSTANTIATE_TEST_SUITE_P(
  Cases, EditorPrompts,
  testing::Values(
    PromptFault{"TypedFrequencyReplacesTheShownOne",
                kSelectBandThree + "dblclick " + kFreqCaption + "\nkey 2000\nkey Return\n",
                {{kFreq, 2000.0}}},
    PromptFault{"TypedThresholdReplacesTheShownOne", kOnThreshold + "key -12\nkey Return\n",
                {{kParamCompThreshold, -12.0}}},
    PromptFault{"AFrequencyWithItsUnit", kSelectBandThree + "dblclick " + kFreqCaption + "\nkey 2000 Hz\nkey Return\n",
                {{kFreq, 2000.0}}},
    PromptFault{"AGainWithItsUnit", kSelectBandThree + "dblclick " + kGainCaption + "\nkey -3 dB\nkey Return\n",
                {{kGain, -3.0}}},
    // The first BackSpace clears the selected text, the others find nothing to remove.
    PromptFault{"ADecimalCommaChangesNothing",
                kSelectBandThree + "dblclick " + kGainCaption +
                  "\nkey BackSpace\nkey BackSpace\nkey BackSpace\nkey -3,5\nkey Return\n",
                {}},
    PromptFault{"AUnitPrefixChangesNothing", kSelectBandThree + "dblclick " + kFreqCaption + "\nkey 2k\nkey Return\n",
                {}},
    // 1000| -> 100| -> 1005| -> |005 -> 2|005
    PromptFault{"EditedWithTheKeys",
                kSelectBandThree + "dblclick " + kFreqCaption +
                  "\nkey End\nkey BackSpace\nkey 5\nkey Home\nkey Delete\nkey 2\nkey Return\n",
                {{kFreq, 2005.0}}},
    // 10|00 -> 1|00 -> 15|00 -> 1|500 -> 13|500
    PromptFault{"MovedWithTheArrows",
                kSelectBandThree + "dblclick " + kFreqCaption +
                  "\nkey Right\nkey Left\nkey Left\nkey BackSpace\nkey 5\nkey Left\nkey Left\nkey Right\nkey 3\nkey Return\n",
                {{kFreq, 13500.0}}},
    PromptFault{"CtrlASelectsEverythingAgain",
                kSelectBandThree + "dblclick " + kFreqCaption + "\nkey End\nkey 5\nkey Ctrl+A\nkey 300\nkey Return\n",
                {{kFreq, 300.0}}},
    PromptFault{"ADoubleClickOnTheShapeCaptionKeepsTheShape", kSelectBandThree + "dblclick " + kShapeCaption + "\n",
                {}},
    // High Shelf is the 17th entry of the shape menu.
    PromptFault{"TheShapeMenuItOpensStaysToChooseFrom",
                kSelectBandThree + "dblclick " + kShapeCaption + "\nmenu 16\n",
                {{kShape, kHighShelf}}}),
  caseName);

} // namespace

/*
 * Tests the host's parameter handling and session against the built plug-in modules. Parameters
 * are resolved by name, index or display text, parsed, and sent as automation, and the described
 * parameter table is checked against known entries. Other cases save state through one format's
 * session and restore it in another, and play a sine through every format while counting timer
 * ticks. Each test loads its own PluginInstance for its format; the state and playing tests call
 * initialise on their HostSession first, and playing also calls setupProcessing before any block.
 */
#include "host/ModulePaths.h"
#include "host/common/HostError.h"
#include "host/session/HostSession.h"
#include "host/session/ParamLookup.h"
#include "host/session/PluginInstance.h"
#include "host/session/PluginParams.h"
#include "platform/iplug/IParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace
{

using namespace kl::host;
using kl::test::modulePath;

// One row: the key given to resolveParam, the text given to parseParamValue, the index the key
// must resolve to, and the plain value expected on the parameter afterwards.
struct SetCase
{
  const char* key;
  const char* value;
  int index;
  double expected;
};

// Lets gtest name a failing case as key=value instead of dumping the struct's bytes.
void PrintTo(const SetCase& c, std::ostream* os)
{
  *os << c.key << "=" << c.value;
}

class SettingAParameter : public testing::TestWithParam<SetCase>
{
};

// What `render --set` does: the value reaches the plug-in as host automation and lands on the
// parameter exactly, through the parameter's own shape.
TEST_P(SettingAParameter, ByNameIndexOrDisplayTextLandsOnTheValue)
{
  const SetCase& c = GetParam();
  PluginInstance instance(Format::Vst3, modulePath(Format::Vst3));
  const auto params = describeParams(instance.plugin());
  const ParamDescription& param = resolveParam(params, c.key);
  ASSERT_EQ(param.index, c.index);
  HostSession session(instance.plugin());
  // The parsed plain value is turned into the normalized form automation carries, and the plug-in
  // maps it back, so landing within 1e-9 checks both directions of the conversion.
  session.automate(param.index, normalizedValue(instance.plugin(), param.index, parseParamValue(param, c.value)));
  EXPECT_NEAR(instance.plugin().HostGetParam(c.index)->Value(), c.expected, 1e-9);
}

// Cases cover display texts (LP 48dB lands as 17, 1/16 as 4), a switch, plain numbers, a bare
// index as key (83 and 82), and a differently cased name that resolves to the same parameter 66.
INSTANTIATE_TEST_SUITE_P(Values, SettingAParameter,
                         testing::Values(SetCase{"Eq Shape 2", "LP 48dB", 23, 17.0}, SetCase{"Comp. Release", "1/16", 73, 4.0},
                                         SetCase{"Soft clip", "off", 80, 0.0}, SetCase{"Eq Freq 0", "1000", 2, 1000.0},
                                         SetCase{"Eq Q 1", "2.5", 15, 2.5}, SetCase{"Comp. Attack Ms.", "12.5", 71, 12.5},
                                         SetCase{"83", "120", 83, 120.0}, SetCase{"82", "1/8", 82, 3.0},
                                         SetCase{"Input Gain", "-30", 66, -30.0}, SetCase{"input gain", "15", 66, 15.0}));

TEST(DrivingThePlugIn, ParameterTableHasEveryParameterWithItsTexts)
{
  PluginInstance instance(Format::Vst3, modulePath(Format::Vst3));
  const auto params = describeParams(instance.plugin());
  // Indices 82 and 83 carry the same name and 90 carries none; the set cases above reach 82 and 83
  // by their index.
  ASSERT_EQ(params.size(), 91u);
  EXPECT_EQ(params[82].name, "Limit. Release");
  EXPECT_EQ(params[83].name, "Limit. Release");
  EXPECT_EQ(params[90].name, "");
  EXPECT_EQ(params[4].shape, "power 2");
  ASSERT_EQ(params[1].displayTexts.size(), 21u);
  EXPECT_EQ(params[1].displayTexts[10].text, "Bell");
}

// These messages may follow a file's name and a line number: with them, the line must stay under
// 400 bytes.
TEST(DrivingThePlugIn, EveryParameterRefusesAValueInAShortMessage)
{
  PluginInstance instance(Format::Vst3, modulePath(Format::Vst3));
  for (const ParamDescription& param : describeParams(instance.plugin()))
    for (const std::string& value : {std::string(200, '\x1b'), std::string(200, 'z'), std::string(200, '9')})
    {
      try
      {
        parseParamValue(param, value);
        ADD_FAILURE() << "parameter " << param.index << " took " << value;
      }
      catch (const UsageError& e)
      {
        // The 240-byte cap leaves the rest of the 400 for the file name and line number put before
        // the message.
        EXPECT_LE(std::string_view(e.what()).size(), 240u) << e.what();
      }
    }
}

TEST(DrivingThePlugIn, StateSavedFromOneInstanceRestoresInAnother)
{
  PluginInstance source(Format::Vst3, modulePath(Format::Vst3));
  HostSession sourceSession(source.plugin());
  sourceSession.initialise();
  // Parameter 69 starts at 4.0 in a fresh instance, so reading 8.0 in the target shows the value
  // came through the state.
  sourceSession.automate(69, normalizedValue(source.plugin(), 69, 8.0));
  const std::vector<uint8_t> state = sourceSession.saveState();

  // The target is VST2 while the source is VST3, so the saved bytes must not depend on the format
  // that wrote them.
  PluginInstance target(Format::Vst2, modulePath(Format::Vst2));
  HostSession targetSession(target.plugin());
  targetSession.initialise();
  ASSERT_TRUE(targetSession.restoreState(state));
  EXPECT_DOUBLE_EQ(target.plugin().HostGetParam(69)->Value(), 8.0);
}

TEST(DrivingThePlugIn, PlaysBlocksAndTicksTheTimerInEveryFormat)
{
  for (Format format : kAllFormats)
  {
    SCOPED_TRACE(std::string(formatName(format)));
    PluginInstance instance(format, modulePath(format));
    HostSession session(instance.plugin());
    session.initialise();
    // 48 kHz, blocks of 256 frames and two channels; the loop below sends exactly 256 frames each
    // time.
    session.setupProcessing(48000.0, 256, 2);

    std::vector<double> left(256), right(256), outLeft(256), outRight(256);
    double* inputs[2] = {left.data(), right.data()};
    double* outputs[2] = {outLeft.data(), outRight.data()};
    for (int block = 0; block < 40; ++block)
    {
      for (int i = 0; i < 256; ++i)
        left[static_cast<size_t>(i)] = right[static_cast<size_t>(i)] =
          0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * (block * 256 + i) / 48000.0);
      session.process(inputs, outputs, 256);
      for (int i = 0; i < 256; ++i)
        ASSERT_TRUE(std::isfinite(outLeft[static_cast<size_t>(i)]) && std::isfinite(outRight[static_cast<size_t>(i)]));
    }
    // Integer division: 40 blocks of 256 frames are 10240 frames, which at one tick per 960 frames
    // gives 10 ticks; the 640 frames left over do not make an eleventh.
    EXPECT_EQ(session.timerTicks(), 40 * 256 / 960);
  }
}

} // namespace

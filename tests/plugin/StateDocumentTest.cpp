/*
 * Checks how the plug-in writes its state as a JSON document inside a length-prefixed chunk, and
 * how it reads that state back. The text holds the module order, then one name and value element
 * per parameter in parameter order, then the version. Values are written in shortest floating
 * form, and a non-finite value is written as its default. Reading matches elements by name and
 * rounds and clamps values to each parameter's range. It tolerates unknown members, a leading byte
 * order mark and bytes after a NUL. Damaged text or framing returns -1 and changes nothing; a
 * success returns the position just past the state.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "StateTestSupport.h"
#include "vocabulary/PluginVersion.h"

namespace
{
using namespace kl::test;

std::size_t CountOf(const std::string& text, const std::string& part)
{
  std::size_t count = 0;
  // Each search restarts one character after the previous match, so overlapping matches are
  // counted too.
  for (std::size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
    ++count;
  return count;
}

// Every parameter somewhere inside its range and off the usual grid, so that a value coming
// back bit for bit is not luck.
void SetUnusualValues(KestroLumenfold& plug)
{
  for (int i = 0; i < plug.NParams(); ++i)
  {
    iplug::IParam& param = *plug.GetParam(i);
    // (i × 37) mod 101, plus 0.3, divided by 101.7 always lies strictly between 0 and 1. For
    // example, parameter 0 lands at 0.3 / 101.7 ≈ 0.003 of its range, and parameter 1 at 37.3 /
    // 101.7 ≈ 0.367.
    const double fraction = (static_cast<double>((i * 37) % 101) + 0.3) / 101.7;
    param.Set(param.GetMin() + param.GetRange() * fraction);
  }
}

int Restore(KestroLumenfold& plug, const std::string& text)
{
  // Restores from position 0 of the framed text. The result is the position after the state, or
  // -1.
  return plug.UnserializeState(framedChunk(text), 0);
}
} // namespace

TEST(StateDocument, DefaultTextIsCompactSortedAndExact)
{
  const auto plug = makeKestroLumenfold();
  iplug::IByteChunk chunk;
  ASSERT_TRUE(plug->SerializeState(chunk));
  int32_t length = 0;
  // The chunk starts with a 32-bit length that counts the bytes after it, so the text is Size() −
  // 4 bytes long.
  ASSERT_EQ(chunk.Get(&length, 0), 4);
  ASSERT_EQ(length, chunk.Size() - 4);

  const std::string text = stateDocument(*plug);
  // rfind starting at 0 can match only at position 0, so this line checks the prefix.
  EXPECT_EQ(text.rfind("{\"modulesOrder\":[0,1,2,3],\"params\":["
                       "{\"name\":\"Eq On/Off 0\",\"value\":0.0},{\"name\":\"Eq Shape 0\",\"value\":10.0},"
                       "{\"name\":\"Eq Freq 0\",\"value\":1000.0},{\"name\":\"Eq Gain 0\",\"value\":0.0},"
                       "{\"name\":\"Eq Q 0\",\"value\":0.707},{\"name\":\"Eq Mute 0\",\"value\":0.0},",
                       0),
            0u)
    << text;
  // Two elements share the name Limit. Release. The element for the reset parameter has an empty
  // name, and the version closes the document.
  const std::string suffix = "{\"name\":\"Limit. Release\",\"value\":2.0},{\"name\":\"Limit. Release\",\"value\":300.0},"
                             "{\"name\":\"Eq. bypass\",\"value\":0.0},{\"name\":\"Comp. bypass\",\"value\":0.0},"
                             "{\"name\":\"Clip. bypass\",\"value\":0.0},{\"name\":\"Limit. bypass\",\"value\":0.0},"
                             "{\"name\":\"Sync. times\",\"value\":1.0},{\"name\":\"Global bypass\",\"value\":0.0},"
                             "{\"name\":\"\",\"value\":0.0}],\"version\":\"" +
                             std::string(kPluginVersion) + "\"}";
  ASSERT_GE(text.size(), suffix.size());
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  // All six bands carry the 1000 Hz frequency and 0.707 Q defaults.
  EXPECT_EQ(CountOf(text, "\"value\":1000.0}"), 6u);
  EXPECT_EQ(CountOf(text, "\"value\":0.707}"), 6u);
  // Exactly one element per parameter.
  EXPECT_EQ(CountOf(text, "{\"name\":"), static_cast<std::size_t>(kNumParams));
}

TEST(StateDocument, NumbersAreWrittenInTheirShortestFloatingForm)
{
  struct Case
  {
    int param;
    double value;
    const char* element;
  };
  // Negative zero keeps its sign, and whole numbers keep a trailing .0. 0.0001 stays in plain
  // form, while 1e-05 switches to exponent form.
  const std::vector<Case> cases = {
    {kParamEqGain0, -0.0, "{\"name\":\"Eq Gain 0\",\"value\":-0.0}"},
    {kParamEqGain1, -18.0, "{\"name\":\"Eq Gain 1\",\"value\":-18.0}"},
    {kParamEqGain2, -3.4, "{\"name\":\"Eq Gain 2\",\"value\":-3.4}"},
    {kParamEqGain3, 0.0001, "{\"name\":\"Eq Gain 3\",\"value\":0.0001}"},
    {kParamCompKnee, 1e-05, "{\"name\":\"Comp. Knee\",\"value\":1e-05}"},
    {kParamCompAttackMs, 12.5, "{\"name\":\"Comp. Attack Ms.\",\"value\":12.5}"},
    {kParamCompReleaseMs, 4999.999, "{\"name\":\"Comp. Release Ms.\",\"value\":4999.999}"},
    {kParamResetMeters, 0.3, "{\"name\":\"\",\"value\":0.3}"},
  };
  const auto plug = makeKestroLumenfold();
  for (const Case& c : cases)
    plug->GetParam(c.param)->Set(c.value);
  const std::string text = stateDocument(*plug);
  for (const Case& c : cases)
    EXPECT_NE(text.find(c.element), std::string::npos) << c.element;
}

TEST(StateDocument, NonFiniteValueIsWrittenAsTheDefaultNotNull)
{
  const auto plug = makeKestroLumenfold();
  // NaN is set straight into the parameter.
  plug->GetParam(kParamCompRatio)->Set(std::numeric_limits<double>::quiet_NaN());
  const std::string text = stateDocument(*plug);
  EXPECT_EQ(text.find("null"), std::string::npos);
  EXPECT_NE(text.find("{\"name\":\"Comp. Ratio\",\"value\":4.0}"), std::string::npos);

  const auto restored = makeKestroLumenfold();
  // Restored over a different value, so reading the written default must replace the 9.0.
  restored->GetParam(kParamCompRatio)->Set(9.0);
  EXPECT_GE(Restore(*restored, text), 0);
  EXPECT_EQ(restored->GetParam(kParamCompRatio)->Value(), 4.0);
}

// The two parameters named "Limit. Release" come back as saved, not overwritten by each other.
TEST(StateDocument, WriteThenRestoreReproducesEveryValueBitForBit)
{
  const auto source = makeKestroLumenfold();
  SetUnusualValues(*source);
  // The two same-named parameters get different values, so a name match that overwrote one with
  // the other would show.
  source->GetParam(kParamLimitRelease)->Set(7.0);
  source->GetParam(kParamLimitReleaseMs)->Set(1234.5);
  source->SetModuleOrder({kModuleClipper, kModuleEqualizer, kModuleLimiter, kModuleCompressor});

  // Framed as a host stores it: after other data, followed by a bypass flag.
  iplug::IByteChunk chunk;
  // Three bytes of other data come first, so the reader must start at the given position.
  chunk.PutBytes("abc", 3);
  ASSERT_TRUE(source->SerializeState(chunk));
  const int stateEnd = chunk.Size();
  // A trailing bypass flag after the state; reading must stop at the state's end.
  const int32_t bypassed = 1;
  chunk.Put(&bypassed);

  const auto restored = makeKestroLumenfold();
  // Returns the end of the state, not the end of the chunk.
  EXPECT_EQ(restored->UnserializeState(chunk, 3), stateEnd);
  EXPECT_EQ(PluginSnapshot(*restored), PluginSnapshot(*source));
  EXPECT_EQ(restored->GetParam(kParamLimitRelease)->Value(), 7.0);
  EXPECT_EQ(restored->GetParam(kParamLimitReleaseMs)->Value(), 1234.5);
  EXPECT_EQ(stateDocument(*restored), stateDocument(*source));
}

// Documents of other builds: unknown names are skipped, elements out of place are found by
// name, parameters they do not name keep their values, and the version is not checked.
TEST(StateDocument, ElementsOutOfPlaceAreMatchedByName)
{
  const auto plug = makeKestroLumenfold();
  plug->GetParam(kParamEqGain0)->Set(5.0);
  const std::string text = "{\"modulesOrder\":[3,1,2,0],\"params\":["
                           "{\"name\":\"Comp. Ratio\",\"value\":8},"
                           "{\"name\":\"No such parameter\",\"value\":\"ignored\"},"
                           "{\"name\":\"Limit. Release\",\"value\":7.0}],"
                           "\"version\":\"0.9\",\"extra\":[1,2]}";
  // 4 bytes of length plus the text: the position just past the state.
  EXPECT_EQ(Restore(*plug, text), 4 + static_cast<int>(text.size()));
  EXPECT_EQ(plug->GetParam(kParamCompRatio)->Value(), 8.0);
  // The document does not name it, so it keeps 5.0.
  EXPECT_EQ(plug->GetParam(kParamEqGain0)->Value(), 5.0);
  // A lone element of the shared name sets both parameters, each within its own range.
  EXPECT_EQ(plug->GetParam(kParamLimitRelease)->Value(), 7.0);
  // The same 7.0 comes back as 10 within the Ms parameter's range.
  EXPECT_EQ(plug->GetParam(kParamLimitReleaseMs)->Value(), 10.0);
  // [3,1,2,0] reads as Limiter, Compressor, Clipper, Equalizer.
  EXPECT_EQ(plug->GetModuleOrder(), (ModuleOrder{kModuleLimiter, kModuleCompressor, kModuleClipper, kModuleEqualizer}));
}

TEST(StateDocument, RestoredValuesAreStepRoundedAndClamped)
{
  struct Case
  {
    int param;
    const char* value;
    double expected;
  };
  // On/off values round to the nearest step: 0.5 gives 1 and -0.5 gives 0, while 2.5 clamps to 1.
  // 440.5 rounds to 441, and -3 clamps up to 20. Values far too large clamp to the top of each
  // range, which for both Ratio and Shape is 20.
  const std::vector<Case> cases = {
    {kParamEqOn0, "2.5", 1.0},   {kParamEqOn0, "0.5", 1.0},        {kParamEqOn0, "-0.5", 0.0},
    {kParamEqFreq0, "440.5", 441.0}, {kParamEqFreq0, "-3", 20.0}, {kParamCompRatio, "1e300", 20.0},
    {kParamCompRatio, "7", 7.0}, {kParamEqShape0, "18446744073709551615", 20.0},
  };
  for (const Case& c : cases)
  {
    const auto plug = makeKestroLumenfold();
    // The element name is taken from the parameter itself.
    const std::string name = plug->GetParam(c.param)->GetName();
    const std::string text =
      "{\"modulesOrder\":[0,1,2,3],\"params\":[{\"name\":\"" + name + "\",\"value\":" + c.value + "}]}";
    EXPECT_GE(Restore(*plug, text), 0) << text;
    EXPECT_EQ(plug->GetParam(c.param)->Value(), c.expected) << text;
  }
}

TEST(StateDocument, ModuleOrderTakesTheFirstFourTruncatedEntries)
{
  struct Case
  {
    const char* order;
    ModuleOrder expected;
  };
  // A fifth entry is ignored, and 1.9 truncates to 1, the compressor. A document with only a
  // module order is accepted.
  const std::vector<Case> cases = {
    {"[3,2,1,0,7]", {kModuleLimiter, kModuleClipper, kModuleCompressor, kModuleEqualizer}},
    {"[1.9,0,2,3]", {kModuleCompressor, kModuleEqualizer, kModuleClipper, kModuleLimiter}},
  };
  for (const Case& c : cases)
  {
    const auto plug = makeKestroLumenfold();
    EXPECT_GE(Restore(*plug, std::string("{\"modulesOrder\":") + c.order + "}"), 0) << c.order;
    EXPECT_EQ(plug->GetModuleOrder(), c.expected) << c.order;
  }
}

TEST(StateDocument, ByteOrderMarkIsSkippedAndTextEndsAtItsFirstNul)
{
  const auto source = makeKestroLumenfold();
  source->GetParam(kParamCompRatio)->Set(12.0);
  const std::string document = stateDocument(*source);

  const auto withMark = makeKestroLumenfold();
  // The three mark bytes come before the document.
  EXPECT_GE(Restore(*withMark, "\xEF\xBB\xBF" + document), 0);
  EXPECT_EQ(withMark->GetParam(kParamCompRatio)->Value(), 12.0);

  // Bytes after the NUL are not parsed, yet the returned position covers the whole framed length.
  const std::string padded = document + std::string(1, '\0') + "trailing bytes";
  const auto withNul = makeKestroLumenfold();
  EXPECT_EQ(Restore(*withNul, padded), 4 + static_cast<int>(padded.size()));
  EXPECT_EQ(withNul->GetParam(kParamCompRatio)->Value(), 12.0);
}

TEST(StateDocument, DefaultPresetRestoresTheDefaults)
{
  const auto plug = makeKestroLumenfold();
  const PluginSnapshot defaults(*plug);
  SetUnusualValues(*plug);
  plug->SetModuleOrder({kModuleLimiter, kModuleClipper, kModuleCompressor, kModuleEqualizer});

  // Restoring the preset named Default brings back every default value and the default order.
  EXPECT_TRUE(plug->RestorePreset("Default"));
  EXPECT_EQ(PluginSnapshot(*plug), defaults);
}

namespace
{
// A document that would set Comp. Ratio to 8 and reverse the chain, followed by the damage.
std::string Document(const std::string& order, const std::string& moreElements = "")
{
  // Every damaged text that uses this still carries a valid Ratio element, so a partial restore
  // would show.
  return "{\"modulesOrder\":" + order + ",\"params\":[{\"name\":\"Comp. Ratio\",\"value\":8.0}" + moreElements + "]}";
}

// Reversed order, so a partial restore would also show in the module order.
const std::string kReversed = "[3,2,1,0]";

struct DamagedText
{
  const char* what;
  std::string text;
};

std::vector<DamagedText> DamagedTexts()
{
  // Each entry is broken in exactly one way: the whole text, the params member, one element, one
  // value, or the module order.
  return {
    {"not JSON", "KestroLumenfold"},
    {"empty", ""},
    {"truncated", Document(kReversed).substr(0, 40)},
    {"text after the document", Document(kReversed) + " {}"},
    {"document is an array", std::string("[").append(Document(kReversed)).append("]")},
    {"document is null", "null"},
    {"document is a number", "4"},
    {"invalid UTF-8 in a name", Document(kReversed, ",{\"name\":\"\xff\",\"value\":1.0}")},
    {"params is a number", "{\"modulesOrder\":[3,2,1,0],\"params\":5}"},
    {"params is a string", "{\"modulesOrder\":[3,2,1,0],\"params\":\"Comp. Ratio\"}"},
    {"params is a non-empty object", "{\"modulesOrder\":[3,2,1,0],\"params\":{\"Comp. Ratio\":8.0}}"},
    {"element is not an object", Document(kReversed, ",5")},
    {"element without a name", Document(kReversed, ",{\"value\":1.0}")},
    {"name is not a string", Document(kReversed, ",{\"name\":3,\"value\":1.0}")},
    {"value missing", Document(kReversed, ",{\"name\":\"Soft clip\"}")},
    {"value is a string", Document(kReversed, ",{\"name\":\"Soft clip\",\"value\":\"1\"}")},
    {"value is a boolean", Document(kReversed, ",{\"name\":\"Soft clip\",\"value\":true}")},
    {"value is null", Document(kReversed, ",{\"name\":\"Soft clip\",\"value\":null}")},
    {"value overflows a double", Document(kReversed, ",{\"name\":\"Soft clip\",\"value\":1e999}")},
    {"module order missing", "{\"params\":[{\"name\":\"Comp. Ratio\",\"value\":8.0}]}"},
    {"module order null", Document("null")},
    {"module order an object", Document("{\"0\":3}")},
    {"module order too short", Document("[3,2,1]")},
    {"module order with a string", Document("[\"3\",2,1,0]")},
    {"module order repeats a module", Document("[0,0,0,0]")},
    {"module order names no module", Document("[3,2,1,4]")},
    {"module order negative", Document("[-1,2,1,0]")},
    {"module order huge", Document("[1e300,2,1,0]")},
    {"module order huge integer", Document("[9223372036854775807,2,1,0]")},
  };
}
} // namespace

TEST(StateDocument, DamagedDocumentRestoresNothingAndFails)
{
  for (const DamagedText& damaged : DamagedTexts())
  {
    const auto plug = makeKestroLumenfold();
    // Soft clip is moved off its default, so a damaged element setting it to 1 would show in the
    // snapshot.
    plug->GetParam(kParamSoftClip)->Set(0.0);
    const PluginSnapshot before(*plug);
    EXPECT_EQ(Restore(*plug, damaged.text), -1) << damaged.what;
    // Parameters and module order must match the snapshot taken before the attempt.
    EXPECT_EQ(PluginSnapshot(*plug), before) << damaged.what;
  }
}

TEST(StateDocument, DamagedFramingRestoresNothingAndFails)
{
  const std::string document = Document(kReversed);
  // Builds a chunk holding the chosen length prefix followed by the whole document.
  const auto withLength = [&](int32_t length) {
    iplug::IByteChunk chunk;
    chunk.Put(&length);
    chunk.PutBytes(document.data(), static_cast<int>(document.size()));
    return chunk;
  };
  struct Case
  {
    const char* what;
    iplug::IByteChunk chunk;
    int startPos;
  };
  const auto size = static_cast<int32_t>(document.size());
  // Start size + 1 leaves only 3 bytes, too few for the 4-byte length. INT_MAX − 2 plus the 4-byte
  // length overflows an int.
  std::vector<Case> cases = {
    {"empty chunk", iplug::IByteChunk{}, 0},
    {"no room for the length", withLength(size), static_cast<int>(document.size()) + 1},
    {"negative length", withLength(-1), 0},
    {"most negative length", withLength(INT32_MIN), 0},
    {"length past the end", withLength(size + 1), 0},
    {"largest length", withLength(INT32_MAX), 0},
    {"zero length", withLength(0), 0},
    {"negative start", withLength(size), -4},
    {"start past the end", withLength(size), static_cast<int>(document.size()) + 5},
    {"start that overflows", withLength(size), INT_MAX - 2},
  };
  for (const Case& c : cases)
  {
    const auto plug = makeKestroLumenfold();
    const PluginSnapshot before(*plug);
    EXPECT_EQ(plug->UnserializeState(c.chunk, c.startPos), -1) << c.what;
    // Nothing may change, whichever framing check fails.
    EXPECT_EQ(PluginSnapshot(*plug), before) << c.what;
  }
}

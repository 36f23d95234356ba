/*
 * Tests resolveParam, which finds a parameter in a table by name or by index, and parseParamValue,
 * which reads one parameter's value from a number in its units or from one of its display texts.
 * Every case uses sampleTable and a string as a user would type it. Accepted input must give the
 * expected index or value. Refused input must throw UsageError whose message contains the given
 * text.
 */
#include "host/common/HostError.h"
#include "host/session/ParamLookup.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>

namespace
{

using namespace kl::host;
using testing::HasSubstr;

// The third and fourth fields are the range the messages quote, for example 1 to 20 for entry 1.
// Entries 2 and 3 share a name, and entries 0, 2 and 4 carry display texts.
std::vector<ParamDescription> sampleTable()
{
  std::vector<ParamDescription> params(5);
  params[0] = {0, "Eq Shape 0", 0, 20, 10, 1, true, "", "linear", {{10, "Bell"}, {17, "LP 48dB"}}};
  params[1] = {1, "Comp. Ratio", 1, 20, 4, 0.1, false, "", "linear", {}};
  params[2] = {2, "Limit. Release", 0, 9, 2, 1, true, "", "linear", {{2, "1/4"}, {4, "1/16"}}};
  params[3] = {3, "Limit. Release", 10, 5000, 300, 1, false, "ms", "linear", {}};
  params[4] = {4, "Soft clip", 0, 1, 1, 1, true, "", "linear", {{0, "off"}, {1, "on"}}};
  return params;
}

struct FoundCase
{
  const char* key;
  int index;
};

void PrintTo(const FoundCase& c, std::ostream* os)
{
  *os << "\"" << c.key << "\"";
}

class ParamLookupFinds : public testing::TestWithParam<FoundCase>
{
};

TEST_P(ParamLookupFinds, ByNameAnyCaseOrByIndex)
{
  const auto params = sampleTable();
  // Names match in any case, and a key of digits is an index, even "2", whose name is shared with
  // entry 3.
  EXPECT_EQ(resolveParam(params, GetParam().key).index, GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Keys, ParamLookupFinds,
                         testing::Values(FoundCase{"Comp. Ratio", 1}, FoundCase{"comp. ratio", 1}, FoundCase{"SOFT CLIP", 4},
                                         FoundCase{"0", 0}, FoundCase{"3", 3}, FoundCase{"2", 2}));

struct RejectedCase
{
  std::string key;
  std::string messagePart;
};

void PrintTo(const RejectedCase& c, std::ostream* os)
{
  *os << "\"" << c.key << "\"";
}

class ParamLookupRejects : public testing::TestWithParam<RejectedCase>
{
};

TEST_P(ParamLookupRejects, WithAMessageThatHelps)
{
  const auto params = sampleTable();
  try
  {
    resolveParam(params, GetParam().key);
    FAIL() << "accepted " << GetParam().key;
  }
  catch (const UsageError& e)
  {
    EXPECT_THAT(e.what(), HasSubstr(GetParam().messagePart));
  }
}

// A near miss gets a suggestion, and a shared name, in any case, asks for the index. An index
// message cuts a long key to 80 characters followed by "...". An empty key is reported as missing.
INSTANTIATE_TEST_SUITE_P(Keys, ParamLookupRejects,
                         testing::Values(RejectedCase{"Comp Ratio", "did you mean \"Comp. Ratio\"?"},
                                         RejectedCase{"soft clp", "did you mean \"Soft clip\"?"},
                                         RejectedCase{"Limit. Release", "shared by parameters 2 and 3; give the index"},
                                         RejectedCase{"limit. release", "shared by parameters 2 and 3"},
                                         RejectedCase{"5", "index 5 is out of range (0 to 4)"},
                                         RejectedCase{"-1", "index -1 is out of range"},
                                         RejectedCase{std::string(4999, '0') + "5", "index " + std::string(80, '0') + "... is out of range"},
                                         RejectedCase{"", "missing parameter"}));

struct ValueCase
{
  int param;
  const char* text;
  double value;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
  *os << c.param << "=" << c.text;
}

class ParamValueParses : public testing::TestWithParam<ValueCase>
{
};

TEST_P(ParamValueParses, FromUnitsOrDisplayText)
{
  const auto params = sampleTable();
  const ValueCase& c = GetParam();
  // parseParamValue takes one description, not the table.
  EXPECT_DOUBLE_EQ(parseParamValue(params[static_cast<size_t>(c.param)], c.text), c.value);
}

// "3" for entry 0 matches none of its texts and is read as a number, and "+1" is accepted with its
// sign. Display texts match in any case, as "lp 48db" and "OFF" show.
INSTANTIATE_TEST_SUITE_P(Values, ParamValueParses,
                         testing::Values(ValueCase{0, "Bell", 10}, ValueCase{0, "lp 48db", 17}, ValueCase{0, "3", 3},
                                         ValueCase{1, "4.5", 4.5}, ValueCase{1, "20", 20}, ValueCase{1, "+1", 1},
                                         ValueCase{2, "1/16", 4},  // a text, not the number 1
                                         ValueCase{3, "12.5", 12.5}, ValueCase{4, "on", 1}, ValueCase{4, "OFF", 0}));

struct BadValueCase
{
  int param;
  std::string text;
  std::string messagePart;
};

void PrintTo(const BadValueCase& c, std::ostream* os)
{
  *os << c.param << "=" << c.text;
}

class ParamValueRejects : public testing::TestWithParam<BadValueCase>
{
};

TEST_P(ParamValueRejects, OutOfRangeOrUnknown)
{
  const auto params = sampleTable();
  const BadValueCase& c = GetParam();
  try
  {
    parseParamValue(params[static_cast<size_t>(c.param)], c.text);
    FAIL() << "accepted " << c.text;
  }
  catch (const UsageError& e)
  {
    EXPECT_THAT(e.what(), HasSubstr(c.messagePart));
  }
}

// 25 and 0.5 fall outside Comp. Ratio's 1 to 20. "nan", "inf", "" and text after a number are not
// values. A parameter with display texts lists them in its message.
INSTANTIATE_TEST_SUITE_P(Values, ParamValueRejects,
                         testing::Values(BadValueCase{1, "25", "value 25 is out of range for \"Comp. Ratio\" (parameter 1), which takes 1 to 20"},
                                         BadValueCase{1, "0.5", "out of range"}, BadValueCase{3, "5", "takes 10 to 5000"},
                                         BadValueCase{0, "Belly", "one of \"Bell\", \"LP 48dB\""},
                                         BadValueCase{1, "4x", "is not a value of"}, BadValueCase{1, "nan", "is not a value of"},
                                         BadValueCase{1, "inf", "is not a value of"}, BadValueCase{1, "", "is not a value of"},
                                         // What the user typed is shown cut and escaped, in range or not.
                                         BadValueCase{1, std::string(4998, '0') + "25", "value " + std::string(80, '0') + "... is out of range"},
                                         BadValueCase{3, "6000\tms", "value 6000\\tms is out of range"},
                                         BadValueCase{1, std::string(5000, 'x'), '"' + std::string(80, 'x') + "...\" is not a value"},
                                         BadValueCase{1, "4\tx", "\"4\\tx\" is not a value"}));

} // namespace

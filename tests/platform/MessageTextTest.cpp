#include "platform/iplug/MessageText.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using kl::test::caseName;
using kl::test::NamedCase;

const std::string kEuro = "\xe2\x82\xac";

struct PathCase : NamedCase
{
  std::string path;
  std::string shown;
};

class PathForMessage : public testing::TestWithParam<PathCase>
{
};

TEST_P(PathForMessage, IsQuotedEscapedAndShortenedKeepingItsEnd)
{
  const PathCase& c = GetParam();
  const std::string shown = iplug::PathForMessage(c.path);
  EXPECT_EQ(shown, c.shown);
  EXPECT_LT(shown.size(), 130u);
  const auto control = [](unsigned char byte) { return byte < 0x20 || byte == 0x7f; };
  EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), control)) << shown;
  EXPECT_TRUE(iplug::IsUtf8(shown)) << shown;
}

INSTANTIATE_TEST_SUITE_P(
  Paths, PathForMessage,
  testing::Values(
    PathCase{"Plain", "/home/user/mix/out.wav", "\"/home/user/mix/out.wav\""},
    PathCase{"AtTheBound", std::string(120, 'b'), "\"" + std::string(120, 'b') + "\""},
    PathCase{"JustOverTheBound", std::string(60, 'a') + std::string(61, 'z'),
             "\"" + std::string(32, 'a') + "..." + std::string(24, 'a') + std::string(61, 'z') + "\""},
    PathCase{"LongName", "/tmp/" + std::string(4985, 'n') + "-final.wav",
             "\"/tmp/" + std::string(27, 'n') + "..." + std::string(75, 'n') + "-final.wav\""},
    // A title for the terminal's window, a bell, and a clear screen.
    PathCase{"ControlCharacters", "no\x1b]0;owned\x07\x1b[2J.wav", R"("no\x1b]0;owned\x07\x1b[2J.wav")"},
    PathCase{"ByteThatIsNotUtf8", "take\xff.wav", R"("take\xff.wav")"},
    PathCase{"CharactersAtTheCutsKeptWhole", std::string(31, 'a') + kEuro + std::string(200, 'm') + kEuro + std::string(84, 'z'),
             "\"" + std::string(31, 'a') + "..." + std::string(84, 'z') + "\""},
    PathCase{"EscapesAtTheCutsKeptWhole", std::string(30, 'a') + "\x1b" + std::string(200, 'm') + "\x07" + std::string(83, 'z'),
             "\"" + std::string(30, 'a') + "..." + std::string(83, 'z') + "\""},
    PathCase{"CharacterKeptWhole", std::string(29, 'a') + kEuro + std::string(200, 'm'),
             "\"" + std::string(29, 'a') + kEuro + "..." + std::string(85, 'm') + "\""}),
  caseName);

} // namespace

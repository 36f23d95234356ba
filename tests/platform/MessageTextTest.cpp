/*
 * Tests how paths and text excerpts are made fit for messages. Paths come out quoted, and control
 * bytes, malformed or overlong UTF-8, and the bidirectional controls the cases list come out as \x
 * escapes. Quotes and backslashes get a backslash. Long paths keep a head and a tail around "...".
 * Excerpts are escaped the same way without quotes and are cut at a budget measured in shown
 * bytes. No escape or character is ever split at a cut.
 */
#include "platform/iplug/MessageText.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{

using kl::test::caseName;
using kl::test::NamedCase;

// Three bytes long, so in the cut cases it straddles the head and tail bounds.
const std::string kEuro = "\xe2\x82\xac";

std::string repeated(const std::string& text, int times)
{
  std::string result;
  for (int i = 0; i < times; ++i)
    result += text;
  return result;
}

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
  // The longest possible result is a 120-byte path plus two quotes, 122 bytes.
  EXPECT_LT(shown.size(), 130u);
  // Any control byte left in the result would reach a terminal unescaped.
  const auto control = [](unsigned char byte) { return byte < 0x20 || byte == 0x7f; };
  EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), control)) << shown;
  EXPECT_TRUE(iplug::IsUtf8(shown)) << shown;
}

// Paths of up to 120 bytes are kept whole. A longer one keeps its first 32 and last 85 shown
// bytes: 60 a then 61 z gives 32 a, "...", and 24 a followed by 61 z. A character or escape that
// would cross either bound is dropped whole. 31 a plus kEuro's 3 bytes is 34 > 32, so the head
// falls back to 31, while 29 a plus kEuro is exactly 32 and is kept. An escape counts as its 4
// shown characters.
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
             "\"" + std::string(29, 'a') + kEuro + "..." + std::string(85, 'm') + "\""},
    PathCase{"QuoteAndBackslash", R"(q"x\y.wav)", R"("q\"x\\y.wav")"},
    PathCase{"FourCharactersOfAnEscape", R"(\x1b.wav)", R"("\\x1b.wav")"},
    PathCase{"OverlongPair", "take\xc0\x9b.wav", R"("take\xc0\x9b.wav")"},
    // A terminal would show "mixexe.wav" for a name that ends in ".exe".
    PathCase{"BidirectionalOverride", "mix\xe2\x80\xaevaw.exe", R"("mix\xe2\x80\xaevaw.exe")"}),
  caseName);

struct ExcerptCase : NamedCase
{
  std::string text;
  std::string shown;
};

class ExcerptForMessage : public testing::TestWithParam<ExcerptCase>
{
};

TEST_P(ExcerptForMessage, EscapesWhatIsNotPlainTextAndCountsTheBytesShown)
{
  const ExcerptCase& c = GetParam();
  const std::string shown = iplug::ExcerptForMessage(c.text);
  EXPECT_EQ(shown, c.shown);
  // The budget of shown bytes plus three for the "..." that marks a cut.
  EXPECT_LE(shown.size(), iplug::kExcerptBytes + 3);
}

// The cases imply a budget of 80 shown bytes: 80 plain bytes pass whole, 20 four-character escapes
// or 40 two-character quotes fill it, and then "..." follows. 78 a plus a 4-character escape, or
// 79 a plus kEuro's 3 bytes, would exceed 80, so that last escape or character is dropped whole.
INSTANTIATE_TEST_SUITE_P(
  Texts, ExcerptForMessage,
  testing::Values(
    ExcerptCase{"QuoteAndBackslash", R"(say "a\b")", R"(say \"a\\b\")"},
    ExcerptCase{"FourCharactersOfAnEscape", R"(\x1b[2J)", R"(\\x1b[2J)"},
    ExcerptCase{"BoundsOfWellFormedCharacters",
                "\xc2\xa0 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf",
                "\xc2\xa0 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf"},
    ExcerptCase{"OverlongPairs", "\xc0\x9b \xc1\xbf", R"(\xc0\x9b \xc1\xbf)"},
    ExcerptCase{"OverlongTriple", "\xe0\x9f\xbf", R"(\xe0\x9f\xbf)"},
    ExcerptCase{"Surrogates", "\xed\xa0\x80 \xed\xbf\xbf", R"(\xed\xa0\x80 \xed\xbf\xbf)"},
    ExcerptCase{"OverlongQuadruple", "\xf0\x8f\xbf\xbf", R"(\xf0\x8f\xbf\xbf)"},
    ExcerptCase{"AboveTheLastCodePoint", "\xf4\x90\x80\x80 \xf5\x80\x80\x80 \xff", R"(\xf4\x90\x80\x80 \xf5\x80\x80\x80 \xff)"},
    ExcerptCase{"CutSequence", "\xe2\x82", R"(\xe2\x82)"},
    ExcerptCase{"BidirectionalMarks", "\xd8\x9c \xe2\x80\x8e \xe2\x80\x8f", R"(\xd8\x9c \xe2\x80\x8e \xe2\x80\x8f)"},
    ExcerptCase{"BidirectionalEmbeddingsAndIsolates", "\xe2\x80\xaa \xe2\x80\xae \xe2\x81\xa6 \xe2\x81\xa9",
                R"(\xe2\x80\xaa \xe2\x80\xae \xe2\x81\xa6 \xe2\x81\xa9)"},
    ExcerptCase{"NeighboursOfBidirectionalControls", "\xd8\x9b \xe2\x80\x8d \xe2\x80\xaf \xe2\x81\xb0",
                "\xd8\x9b \xe2\x80\x8d \xe2\x80\xaf \xe2\x81\xb0"},
    ExcerptCase{"EightyBytesWhole", std::string(80, 'a'), std::string(80, 'a')},
    ExcerptCase{"EscapesCountAsShown", std::string(200, '\x1b'), repeated(R"(\x1b)", 20) + "..."},
    ExcerptCase{"QuotesCountAsShown", std::string(200, '"'), repeated(R"(\")", 40) + "..."},
    ExcerptCase{"EscapeKeptWholeAtTheCut", std::string(78, 'a') + "\x1b", std::string(78, 'a') + "..."},
    ExcerptCase{"CharacterKeptWholeAtTheCut", std::string(79, 'a') + kEuro, std::string(79, 'a') + "..."}),
  caseName);

} // namespace

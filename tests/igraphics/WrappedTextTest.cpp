/*
 * Checks WrapText against the font's own measurements. The fixture loads Roboto and wraps at a
 * fixed width of 368 with one 14-point text style, and it measures lines with that same style, so
 * wrapped and measured widths agree. One test covers explicit line breaks and greedy word
 * wrapping; the other covers a path longer than a line, which must lose its middle to an ellipsis
 * and still be valid UTF-8.
 */
#include "platform/igraphics/WrappedText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "GraphicsFixture.h"

namespace kl::test
{
namespace
{

using Lines = std::vector<std::string>;

class WrappedTextTest : public GraphicsTest
{
protected:
  WrappedTextTest() { EXPECT_TRUE(graphics().LoadFont("Roboto-Regular", "Roboto-Regular.ttf")); }

  float Width(const std::string& str)
  {
    // MeasureText also fills a rectangle; only the returned width is used here.
    IRECT unused;
    return graphics().MeasureText(mText, str.c_str(), unused);
  }
  Lines Wrap(const std::string& str) { return WrapText(graphics(), mText, str, kWidth); }

  static constexpr float kWidth = 368.f;
  const IText mText = IText(14.f, COLOR_BLACK, "Roboto-Regular", EAlign::Near, EVAlign::Top);
};

// Whole UTF-8 characters only: every lead byte followed by as many continuation bytes as it says.
bool IsWholeUtf8(const std::string& str)
{
  for (std::size_t i = 0; i < str.size();)
  {
    const auto lead = static_cast<unsigned char>(str[i]);
    // Lead bytes map to a length: below 0x80 one byte, from 0xC0 two, from 0xE0 three, from 0xF0
    // four; a continuation byte in lead position gives 0 and fails.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + length > str.size())
      return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(str[i + k]) & 0xC0) != 0x80)
        return false;
    i += length;
  }
  return true;
}

TEST_F(WrappedTextTest, LinesBreakAtLineBreaksAndBetweenWordsWithinTheWidth)
{
  EXPECT_EQ(Wrap("mix.fxp\nIt is not an FXP preset"), (Lines{"mix.fxp", "It is not an FXP preset"}));
  // An empty line between two breaks is kept as an empty string, not dropped.
  EXPECT_EQ(Wrap("first\n\nthird"), (Lines{"first", "", "third"}));

  std::string sentence = "The";
  for (int i = 0; i < 10; ++i)
    sentence += " preset names a folder that is not there";
  const Lines lines = Wrap(sentence);
  ASSERT_GT(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines)
  {
    EXPECT_LE(Width(line), kWidth) << line;
    // Joining with single spaces must rebuild the sentence, so no word is lost, split or
    // duplicated across lines.
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, sentence);
  // A line takes as many words as fit: the next line's first word would not.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    EXPECT_GT(Width(lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '))), kWidth) << i;
}

// A path too long for a line keeps its start and its end, as many characters of each, and fills
// the line.
TEST_F(WrappedTextTest, AWordTooLongForALineLosesItsMiddle)
{
  struct Case
  {
    const char* name;
    std::string folder;
  };
  std::string ascii = "/home/someone";
  std::string accented = "/home/sömeone";
  for (int i = 0; i < 12; ++i)
  {
    ascii += "/presets-of-the-mix";
    accented += "/préréglages-du-mélange";
  }
  const Case cases[] = {{"ascii", ascii}, {"accented", accented}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Lines lines = Wrap("No folder " + c.folder + "/mix.fxp");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "No folder");
    const std::string& path = lines[1];
    const std::size_t ellipsis = path.find("\u2026");
    ASSERT_NE(ellipsis, std::string::npos) << path;
    EXPECT_EQ(path.substr(0, ellipsis), c.folder.substr(0, ellipsis));
    // The ellipsis takes three bytes in UTF-8, so the kept end starts three bytes after its
    // offset.
    const std::string end = path.substr(ellipsis + 3);
    EXPECT_TRUE(end.ends_with("/mix.fxp")) << path;
    EXPECT_TRUE((c.folder + "/mix.fxp").ends_with(end)) << path;
    const auto characters = [](const std::string& str) {
      return std::count_if(str.begin(), str.end(),
                           [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; });
    };
    // Counts lead bytes only, that is characters, so the accented case compares characters rather
    // than bytes; the two sides may differ by one.
    EXPECT_NEAR(characters(path.substr(0, ellipsis)), characters(end), 1);
    EXPECT_LE(Width(path), kWidth);
    EXPECT_GT(Width(path), kWidth - 20.f);
    EXPECT_TRUE(IsWholeUtf8(path));
  }
}

} // namespace
} // namespace kl::test

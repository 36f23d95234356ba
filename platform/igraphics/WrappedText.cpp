/*
 * Breaks a string into lines that fit a width, as the graphics context measures the text. Each
 * line break in the input starts a paragraph, and words are added to a line greedily. A word too
 * wide even alone is first shortened in the middle, using a binary search on how many characters
 * it keeps.
 */
#include "platform/igraphics/WrappedText.h"

#include <sstream>

#include "platform/igraphics/IGraphics.h"

namespace iplug::igraphics
{

namespace
{

constexpr const char* kEllipsis = "\u2026";

float WidthOf(const IGraphics& graphics, const IText& text, const std::string& str)
{
  IRECT unused;
  return graphics.MeasureText(text, str.c_str(), unused);
}

// Where each UTF-8 character starts, and the end: a word is cut between characters only.
std::vector<std::size_t> CharacterStarts(const std::string& word)
{
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((static_cast<unsigned char>(word[i]) & 0xC0) != 0x80)
      starts.push_back(i);
  starts.push_back(word.size());
  return starts;
}

std::string ShortenInTheMiddle(const IGraphics& graphics, const IText& text, const std::string& word, float width)
{
  const std::vector<std::size_t> starts = CharacterStarts(word);
  const std::size_t characters = starts.size() - 1;
  const auto keeping = [&](std::size_t kept) {
    // Any odd character goes to the front. Keeping 5 of "abcdefgh" gives "abc…gh".
    const std::size_t tail = kept / 2;
    return word.substr(0, starts[kept - tail]) + kEllipsis + word.substr(starts[characters - tail]);
  };
  // The most characters that fit, half from each end: the width grows with the characters kept.
  std::size_t low = 0;
  std::size_t high = characters;
  while (low < high)
  {
    // Rounding up keeps middle above low, so the loop ends. If low ends at 0, only the ellipsis is
    // left, even when it is too wide itself.
    const std::size_t middle = (low + high + 1) / 2;
    if (WidthOf(graphics, text, keeping(middle)) <= width)
      low = middle;
    else
      high = middle - 1;
  }
  return keeping(low);
}

} // namespace

std::vector<std::string> WrapText(const IGraphics& graphics, const IText& text, const std::string& str, float width)
{
  std::vector<std::string> lines;
  std::istringstream paragraphs(str);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph))
  {
    std::istringstream words(paragraph);
    std::string word;
    std::string line;
    while (words >> word)
    {
      if (WidthOf(graphics, text, word) > width)
        word = ShortenInTheMiddle(graphics, text, word, width);
      std::string longer = line.empty() ? word : line + " " + word;
      // A line's first word is taken even when it is still too wide, so each line holds at least
      // one word.
      if (line.empty() || WidthOf(graphics, text, longer) <= width)
      {
        line = std::move(longer);
        continue;
      }
      lines.push_back(line);
      line = word;
    }
    // An empty or all-blank paragraph still pushes an empty line, so blank lines are kept.
    lines.push_back(line);
  }
  return lines;
}

} // namespace iplug::igraphics

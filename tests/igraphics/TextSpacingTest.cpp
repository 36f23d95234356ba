#include <numeric>
#include <string>
#include <vector>

#include "GraphicsFixture.h"

namespace kl::test
{
namespace
{

// Glyphs stand at their exact advances at every size: the pitch from one "a" to the next across
// a space is the same all along a line, wherever the line starts, and a tenth of the pitch at ten
// times the size.
class TextSpacingTest : public GraphicsTest
{
protected:
  TextSpacingTest()
  {
    // Measured on a fallback face, the spacing would say nothing of ours.
    EXPECT_TRUE(graphics().LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
    EXPECT_TRUE(graphics().LoadFont("Text", "TitilliumWeb-Regular.ttf"));
  }

  // Horizontal centres of the glyphs' ink in the rows [top, bottom), glyphs apart from one
  // another by blank columns.
  std::vector<double> GlyphCentres(int top, int bottom) const
  {
    std::vector<double> centres;
    double weight = 0.0;
    double moment = 0.0;
    for (int x = 0; x <= mGraphics->Width(); ++x)
    {
      double column = 0.0;
      for (int y = top; y < bottom && x < mGraphics->Width(); ++y)
        column += mGraphics->GetPixel(x, y).A;
      if (column > 0.0)
      {
        weight += column;
        moment += column * (x + 0.5);
      }
      else if (weight > 0.0)
      {
        centres.push_back(moment / weight);
        weight = 0.0;
        moment = 0.0;
      }
    }
    return centres;
  }

  // The pitches between successive glyph centres of the string drawn at (left, 100).
  std::vector<double> Pitches(const char* font, float size, float left, const char* str)
  {
    graphics().RemoveAllControls();
    graphics().DrawAll();
    const IText text(size, COLOR_BLACK, font, EAlign::Near, EVAlign::Top);
    renderWith([&](IGraphics& g, LambdaControl&) { g.DrawText(text, str, IRECT(left, 100.f, 1080.f, 100.f + size)); });
    const std::vector<double> centres = GlyphCentres(100, 100 + static_cast<int>(size) + 2);
    std::vector<double> pitches;
    for (std::size_t i = 1; i < centres.size(); ++i)
      pitches.push_back(centres[i] - centres[i - 1]);
    return pitches;
  }
};

TEST_F(TextSpacingTest, TheGapOfASpaceIsTheSameAlongALineAndAtEverySize)
{
  const char* const line = "a a a a a a";
  struct Case
  {
    const char* font;
    float size;
  };
  // Tooltips, message boxes and the pages' small labels.
  const Case cases[] = {{"Roboto-Regular", 13.f}, {"Roboto-Regular", 14.f}, {"Roboto-Regular", 11.f},
                        {"Text", 13.f},           {"Text", 15.f},           {"Text", 17.f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size));
    const std::vector<double> large = Pitches(c.font, 10.f * c.size, 20.f, line);
    ASSERT_EQ(large.size(), 5u);
    const double expected = std::accumulate(large.begin(), large.end(), 0.0) / 5.0 / 10.0;
    for (float left : {100.f, 100.25f, 100.5f, 100.75f})
    {
      SCOPED_TRACE(left);
      const std::vector<double> pitches = Pitches(c.font, c.size, left, line);
      ASSERT_EQ(pitches.size(), 5u);
      for (double pitch : pitches)
        EXPECT_NEAR(pitch, expected, 0.1);
    }
  }
}

} // namespace
} // namespace kl::test

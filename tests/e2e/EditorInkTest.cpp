#include "e2e/EditorPicture.h"
#include "e2e/RunProgram.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

using namespace kl::test;

// What the editor draws beside a control's own rectangle shows in its pictures.
class EditorInk : public testing::Test
{
protected:
  Picture editor(const std::string& name, const std::string& events, std::vector<std::string> options = {})
  {
    std::ofstream(mFolder / (name + ".txt")) << events;
    std::vector<std::string> args = {"editor", "--seconds", "0.5", "--png", (mFolder / (name + ".png")).string(),
                                     "--events", (mFolder / (name + ".txt")).string()};
    args.insert(args.end(), options.begin(), options.end());
    const ProgramRun run = runKestrolumenfold(args, mFolder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return Picture(mFolder / (name + ".png"));
  }

  ScratchFolder mFolder;
};

// Pixels in [left, right) x [top, bottom) within the tolerance of the colour.
int countNear(const Picture& picture, int left, int top, int right, int bottom, const Rgb& color, int tolerance)
{
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      count += picture.at(x, y).near(color, tolerance) ? 1 : 0;
  return count;
}

// Pixels in the box that stand out from the panel: ink.
int inkIn(const Picture& picture, int left, int top, int right, int bottom)
{
  return (right - left) * (bottom - top) - countNear(picture, left, top, right, bottom, kPanel, 60);
}

struct GainReductionPage
{
  const char* name;
  int tab;
  // The meter's bottom edge, where its last scale mark stands.
  int bottom;
};

// The gain-reduction meters' scale runs -2 to -12 on the compressor, clipper and limiter pages.
// The "-12" label stands above the meter's bottom edge, inside its rectangle; on the compressor
// page the Knee knob's label follows below with blank rows between them.
TEST_F(EditorInk, TheLastScaleLabelOfEachGainReductionMeterShowsInsideTheMeter)
{
  const GainReductionPage pages[] = {{"compressor", 1, 428}, {"clipper", 2, 480}, {"limiter", 3, 480}};
  for (const GainReductionPage& page : pages)
  {
    SCOPED_TRACE(page.name);
    const int tabX = static_cast<int>(375.2 + 162.2 * (page.tab + 0.5));
    const Picture picture = editor(page.name, "click " + std::to_string(tabX) + " 26\nidle 60\n");
    ASSERT_TRUE(picture.valid());
    EXPECT_GT(inkIn(picture, 993, page.bottom - 14, 1009, page.bottom - 3), 20);
    EXPECT_EQ(inkIn(picture, 960, page.bottom - 3, 1015, page.bottom + 5), 0);
  }
}

// With HELP on, the framework's tooltip is drawn above every control: a row of its box above the
// text has the box's own colour from end to end, over the Knee knob's arc and over the Bypass
// toggle and the OUTPUT caption alike.
TEST_F(EditorInk, TheFrameworksTooltipCoversTheControlsUnderIt)
{
  struct Hover
  {
    const char* name;
    const char* page;
    int x;
    int y;
  };
  const Hover hovers[] = {{"knee", "click 618 26\n", 980, 485}, {"tabs", "", 780, 26}};
  for (const Hover& hover : hovers)
  {
    SCOPED_TRACE(hover.name);
    const std::string at = std::to_string(hover.x) + " " + std::to_string(hover.y);
    const Picture picture =
      editor(hover.name, std::string(hover.page) + "click 1013 562\nwheel " + at + " 0\nidle 60\n");
    ASSERT_TRUE(picture.valid());
    // Two rows into the box, which starts 18 pixels below the pointer.
    const int row = hover.y + 20;
    const Rgb paper{255, 255, 225};
    int left = 0;
    int right = 0;
    for (int x = 0; x < picture.width(); ++x)
      if (picture.at(x, row).near(paper, 20))
      {
        left = left ? left : x;
        right = x + 1;
      }
    ASSERT_GT(right - left, 300) << "no tooltip in the row";
    for (int x = left; x < right; ++x)
      ASSERT_EQ(picture.at(x, row), paper) << x;
  }
}

// The left and right ends (right exclusive) of the analyzer's dark tooltip box in the row, right
// of the pointer; {0, 0} when there is none.
std::pair<int, int> tooltipBox(const Picture& picture, int pointerX, int y)
{
  const Rgb box{70, 70, 70};
  int left = 0;
  int right = 0;
  for (int x = pointerX; x < picture.width(); ++x)
    if (picture.at(x, y).near(box, 3))
    {
      left = left ? left : x;
      right = x + 1;
    }
  return {left, right};
}

// With HELP on, the tooltip beside the pointer over a band's dot shows its whole text. Near the
// window's right edge it moves left to stay inside, and holds as much text as in mid-window.
TEST_F(EditorInk, TheAnalyzersTooltipStaysWholeAndInsideTheWindow)
{
  // HELP, then the dot of band 5 (0 dB, on the 0 dB line) at the frequency given.
  const auto tooltipAt = [&](const std::string& name, int hz, int dotX) {
    return editor(name, "click 1013 562\nidle 40\nclick " + std::to_string(dotX) + " 288\nidle 60\n",
                  {"--set", "Eq On/Off 5=1", "--set", "Eq Freq 5=" + std::to_string(hz)});
  };
  const Picture middle = tooltipAt("middle", 1000, 775);
  const Picture edge = tooltipAt("edge", 18000, 1004);
  ASSERT_TRUE(middle.valid() && edge.valid());

  // The box's top row, 10 pixels below the pointer.
  const int row = 298;
  const auto [middleLeft, middleRight] = tooltipBox(middle, 775, row);
  const auto [edgeLeft, edgeRight] = tooltipBox(edge, 700, row);
  ASSERT_GT(middleRight - middleLeft, 200) << "no tooltip beside the dot in mid-window";
  EXPECT_EQ(middleLeft, 785);
  EXPECT_EQ(edgeRight, 1080) << "the tooltip near the edge is cut or not against the window's edge";
  EXPECT_EQ(edgeRight - edgeLeft, middleRight - middleLeft);

  const Rgb text{240, 240, 240};
  const int middleText = countNear(middle, middleLeft, row, middleRight, row + 18, text, 60);
  const int edgeText = countNear(edge, edgeLeft, row, edgeRight, row + 18, text, 60);
  EXPECT_GT(middleText, 100);
  EXPECT_NEAR(edgeText, middleText, middleText / 20);
}

} // namespace

/*
 * Feeds the graphics layer broken input and checks that each bad call fails or draws nothing,
 * while later drawing still works. The input covers unloadable fonts, NaN and infinite coordinates
 * in primitives and in a control's rectangle, zero-sweep arcs, empty paths, null texts, data and
 * layers, and PNG writes to a missing folder. The fixture writes two bad font files into a scratch
 * folder and makes that folder the resource path, so font lookups by file name land there.
 */
#include <filesystem>
#include <fstream>

#include "GraphicsFixture.h"
#include "support/ScratchFolder.h"

namespace kl::test
{
namespace
{

class BadInputTest : public GraphicsTest
{
protected:
  BadInputTest()
  {
    // Each temporary ofstream creates its file and closes it at the end of the statement, so
    // Damaged.ttf holds plain text and Empty.ttf holds zero bytes before the path is set.
    std::ofstream(mFolder / "Damaged.ttf") << "this is not a font";
    std::ofstream(mFolder / "Empty.ttf");
    graphics().SetResourcePath(mFolder.path().c_str());
  }

  kl::test::ScratchFolder mFolder;
};

TEST_F(BadInputTest, MissingOrDamagedFontsFailToLoadAndTextFallsBack)
{
  // A file that does not exist, bytes that are not a font, an empty file, a folder, and a null
  // name must all fail.
  EXPECT_FALSE(graphics().LoadFont("LCD", "Small-LCD-Sign.ttf"));
  EXPECT_FALSE(graphics().LoadFont("Broken", "Damaged.ttf"));
  EXPECT_FALSE(graphics().LoadFont("Empty", "Empty.ttf"));
  EXPECT_FALSE(graphics().LoadFont("Folder", "."));
  EXPECT_FALSE(graphics().LoadFont(nullptr, "Roboto-Regular.ttf"));
  EXPECT_FALSE(graphics().IsFontLoaded("Broken"));
  renderWith([](IGraphics& g, LambdaControl&) {
    g.DrawText(IText(20, COLOR_BLACK, "Broken"), "fallback", IRECT(100, 100, 300, 140));
    g.DrawText(IText(20, COLOR_BLACK, "LCD"), "-12.0", IRECT(100, 200, 300, 240));
  });
  // The counted area spans both text rectangles, x 100 to 299 and y 100 to 239; more than 100
  // inked pixels shows that a fallback font drew the text.
  int inked = 0;
  for (int x = 100; x < 300; ++x)
    for (int y = 100; y < 240; ++y)
      inked += painted(x, y) ? 1 : 0;
  EXPECT_GT(inked, 100);
}

TEST_F(BadInputTest, NonFiniteCoordinatesAreDroppedAndLaterDrawingStillWorks)
{
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  float ys[] = {nan, nan, nan};
  renderWith([&](IGraphics& g, LambdaControl&) {
    g.FillRect(COLOR_RED, IRECT(nan, 0, 100, 100));
    g.DrawLine(COLOR_RED, 0, 0, inf, 10);
    g.FillCircle(COLOR_RED, nan, 10, 5);
    g.DrawArc(COLOR_RED, 10, 10, nan, 0, 90);
    g.DrawRadialLine(COLOR_RED, 10, 10, nan, 0, 5);
    g.PathMoveTo(nan, 1);
    g.PathLineTo(5, inf);
    g.PathStroke(COLOR_RED, nan);
    g.PathClipRegion(IRECT(0, 0, nan, nan));
    g.DrawData(COLOR_RED, IRECT(0, 0, 100, 100), ys, 3);
    g.DrawText(IText(nan), "x", IRECT(0, 0, 100, 100));
    g.StartLayer(nullptr, IRECT(nan, 0, 10, 10));
    g.EndLayer();
    // This fill must still land at (250, 250): none of the earlier calls, the NaN clip region
    // among them, may leave state behind that hides it.
    g.FillRect(COLOR_GREEN, IRECT(200, 200, 300, 300));
  });
  // This point lies inside the NaN-edged red rectangle, which must not be drawn.
  EXPECT_FALSE(painted(50, 50));
  EXPECT_TRUE(colorNear(graphics().GetPixel(250, 250), COLOR_GREEN));
}

TEST_F(BadInputTest, AControlWithANonFiniteRectangleDoesNotStopOthersFromDrawing)
{
  auto* broken = new ProbeControl(IRECT(0, 0, 100, 100));
  auto* fine = new ProbeControl(IRECT(200, 200, 300, 300), COLOR_GREEN);
  graphics().AttachControl(broken);
  graphics().AttachControl(fine);
  graphics().RenderFrame();
  // After a clean first frame, broken gets a NaN left edge and both controls are marked dirty.
  broken->SetRECT(IRECT(std::nanf(""), 0, 100, 100));
  broken->SetDirty(false);
  fine->mColor = COLOR_BLUE;
  fine->SetDirty(false);
  // The repainted area spans broken's previous rectangle and fine's; the NaN rectangle adds
  // nothing to it.
  EXPECT_EQ(graphics().RenderFrame(), IRECT(0, 0, 300, 300));
  EXPECT_TRUE(colorNear(graphics().GetPixel(250, 250), COLOR_BLUE));
  EXPECT_FALSE(painted(50, 50));
  // The NaN control is not left dirty, so the next frame has nothing to repaint.
  EXPECT_TRUE(graphics().RenderFrame().Empty());
}

TEST_F(BadInputTest, ZeroSweepArcsEmptyPathsAndNullTextsDrawNothing)
{
  renderWith([](IGraphics& g, LambdaControl&) {
    g.DrawArc(COLOR_RED, 300, 300, 50, 45.f, 45.f, nullptr, 10.f);
    g.FillArc(COLOR_RED, 300, 300, 50, 90.f, 90.f);
    g.PathClear();
    g.PathStroke(COLOR_RED, 3.f);
    g.PathFill(COLOR_RED);
    g.PathClose();
    g.DrawText(IText(14), nullptr, IRECT(0, 0, 100, 100));
    g.DrawText(IText(14), "", IRECT(0, 0, 100, 100));
    g.DrawData(COLOR_RED, IRECT(0, 0, 100, 100), nullptr, 10);
    // A null layer, an empty layer pointer, and EndLayer with no StartLayer.
    g.DrawLayer(nullptr);
    ILayerPtr none;
    g.ApplyLayerDropShadow(none, IShadow(COLOR_BLACK, 2, 2, 2, 1));
    g.EndLayer();
  });
  // Samples every seventh pixel of the 1080 by 600 surface.
  for (int x = 0; x < 1080; x += 7)
    for (int y = 0; y < 600; y += 7)
      ASSERT_FALSE(painted(x, y)) << x << ", " << y;
}

TEST_F(BadInputTest, PngIntoAMissingFolderFailsWithoutAPartialFile)
{
  graphics().RenderFrame();
  const std::filesystem::path missing = mFolder / "no" / "such" / "editor.png";
  // Both the path under missing folders and the empty path fail, and neither creates the folders.
  EXPECT_FALSE(graphics().WritePNG(missing.c_str()));
  EXPECT_FALSE(graphics().WritePNG(""));
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
  const std::filesystem::path good = mFolder / "editor.png";
  EXPECT_TRUE(graphics().WritePNG(good.c_str()));
  EXPECT_GT(std::filesystem::file_size(good), 0u);
  // No file with ".partial" added to its name is left beside the written PNG.
  EXPECT_FALSE(std::filesystem::exists(good.string() + ".partial"));
}

} // namespace
} // namespace kl::test

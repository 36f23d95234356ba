/*
 * Drives the window back end on a private X server through xdotool and checks what reaches the
 * controls and the screen. Each test gets a red EntryControl over (100,100)-(300,200) that records
 * its events, and pixels are read back from screenshots of the root window. The tests cover title
 * and size, mouse and wheel events, partial repaints, typed UTF-8 text, a blocking file prompt and
 * the close button.
 */
#include "igraphics/X11WindowFixture.h"

#include <thread>

#include "support/X11Connection.h"

namespace
{

using namespace kl::test;
using namespace std::chrono_literals;

// Takes what a text entry commits.
class EntryControl : public ProbeControl
{
public:
  using ProbeControl::ProbeControl;
  // Keeps the committed string so a test can compare it after Return.
  void OnTextEntryCompletion(const char* str, int) override { mCommitted = str; }
  std::string mCommitted;
};

// The window back end on a private X server, driven by xdotool as a user would drive it.
class X11Window : public X11WindowTest
{
protected:
  void SetUp() override
  {
    X11WindowTest::SetUp();
    // The base SetUp may skip for missing tools or fail fatally without a window; no control is
    // attached then.
    if (IsSkipped() || HasFatalFailure())
      return;
    mProbe = static_cast<EntryControl*>(graphics().AttachControl(new EntryControl(IRECT(100, 100, 300, 200), COLOR_RED)));
    graphics().RenderFrame();
  }

  EntryControl* mProbe = nullptr;
};

TEST_F(X11Window, OpensTitledAtTheEditorsSizeAndShowsTheFrame)
{
  ASSERT_TRUE(pump());
  const kl::test::X11Connection x(mDisplay->name());
  const Window window = x.findByTitle("KestroLumenfold");
  ASSERT_NE(window, 0u);
  const XWindowAttributes attributes = x.attributes(window);
  // The editor is 1080 by 600 on the 1280 by 720 screen.
  EXPECT_EQ(attributes.width, 1080);
  EXPECT_EQ(attributes.height, 600);

  EXPECT_TRUE(colorNear(screenPixel(200, 150), COLOR_RED));
  // x = 1100 lies past the window's 1080 pixels, where the test expects the screen's black.
  EXPECT_TRUE(colorNear(screenPixel(1100, 150), COLOR_BLACK)) << "outside the window";
}

TEST_F(X11Window, MouseReachesTheControlsAndChangesShowOnScreen)
{
  ASSERT_TRUE(pump());
  ASSERT_EQ(tool({"xdotool", "mousemove", "200", "150", "click", "1"}), 0);
  ASSERT_TRUE(pump());
  EXPECT_EQ(mProbe->mEvents, (std::vector<std::string>{"down", "up"}));

  mProbe->mEvents.clear();
  // The press is inside the probe, and the release at (900,500) is far outside its rectangle.
  ASSERT_EQ(tool({"xdotool", "mousedown", "1", "mousemove", "250", "120", "mousemove", "900", "500", "mouseup", "1"}), 0);
  ASSERT_TRUE(pump());
  ASSERT_GE(mProbe->mEvents.size(), 3u);
  EXPECT_EQ(mProbe->mEvents.front(), "down");
  EXPECT_EQ(mProbe->mEvents[1], "drag");
  EXPECT_EQ(mProbe->mEvents.back(), "up") << "the release outside the control still reaches it";

  mProbe->mEvents.clear();
  ASSERT_EQ(tool({"xdotool", "mousemove", "200", "150", "click", "--repeat", "2", "--delay", "50", "1"}), 0);
  ASSERT_TRUE(pump());
  // Two clicks 50 ms apart report the second press as a double-click, followed by its release.
  EXPECT_EQ(mProbe->mEvents, (std::vector<std::string>{"down", "up", "dbl", "up"}));

  mProbe->mEvents.clear();
  ASSERT_EQ(tool({"xdotool", "click", "4", "click", "5"}), 0);
  ASSERT_TRUE(pump());
  // Buttons 4 and 5 are the wheel's two directions.
  EXPECT_EQ(mProbe->mEvents, (std::vector<std::string>{"wheel+", "wheel-"}));

  mProbe->mColor = COLOR_GREEN;
  mProbe->SetDirty(false);
  ASSERT_TRUE(pump());
  // Marking the probe dirty and pumping repaints it, so the screen must show the new colour.
  EXPECT_TRUE(colorNear(screenPixel(200, 150), COLOR_GREEN));
}

// Each frame sends the server only the rectangles it repainted: after frames that changed
// controls far apart, one at a time and together, the window shows what sending all of the last
// frame shows (an unmap and map makes the window copy all of it again).
TEST_F(X11Window, SendingOnlyTheRepaintedRectanglesShowsWhatSendingAllShows)
{
  auto* right = static_cast<ProbeControl*>(graphics().AttachControl(new ProbeControl(IRECT(800, 400, 1000, 550), COLOR_BLUE)));
  auto* middle = static_cast<ProbeControl*>(graphics().AttachControl(new ProbeControl(IRECT(500, 40, 620, 130), COLOR_WHITE)));
  ASSERT_TRUE(pump());
  const auto change = [](ProbeControl* probe, const IColor& color) {
    probe->mColor = color;
    probe->SetDirty(false);
  };
  change(mProbe, COLOR_GREEN);
  ASSERT_TRUE(pump(100ms));
  change(right, COLOR_YELLOW);
  ASSERT_TRUE(pump(100ms));
  change(middle, COLOR_ORANGE);
  // These two changes are far apart but fall in one frame.
  change(mProbe, COLOR_BLUE);
  ASSERT_TRUE(pump(100ms));
  const std::vector<uint32_t> sentByPieces = screenShot(graphics().Width(), graphics().Height());
  ASSERT_FALSE(sentByPieces.empty()) << "no screenshot";
  const auto at = [&](int x, int y) { return sentByPieces[static_cast<std::size_t>(y * graphics().Width() + x)]; };
  // The values are the 0xRRGGBB forms of the colours last set: mProbe blue, right yellow, middle
  // orange.
  EXPECT_EQ(at(200, 150), 0x0000ffu);
  EXPECT_EQ(at(900, 470), 0xffff00u);
  EXPECT_EQ(at(560, 80), 0xff7f00u);

  ASSERT_EQ(tool({"xdotool", "search", "--name", "KestroLumenfold", "windowunmap", "--sync", "windowmap", "--sync"}), 0);
  ASSERT_TRUE(pump());
  const std::vector<uint32_t> sentWhole = screenShot(graphics().Width(), graphics().Height());
  ASSERT_EQ(sentWhole.size(), sentByPieces.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < sentWhole.size(); ++i)
    differing += sentWhole[i] != sentByPieces[i];
  EXPECT_EQ(differing, 0u) << "pixels that differ from a full copy of the frame";
}

TEST_F(X11Window, TypedTextReachesTheTextEntryAsUtf8)
{
  graphics().CreateTextEntry(*mProbe, IText(16), IRECT(100, 300, 500, 330), "", kNoValIdx);
  ASSERT_TRUE(pump());
  // Runs through toolWhilePumping, since characters the keyboard lacks are mapped only while their
  // key is pressed; (300,315) lies in the entry's rectangle.
  ASSERT_EQ(toolWhilePumping({"xdotool", "mousemove", "300", "315", "type", "--delay", "60", "Grüße -12.5"}), 0);
  ASSERT_TRUE(pump());
  ASSERT_NE(graphics().GetPendingTextEntry(), nullptr);
  EXPECT_STREQ(graphics().GetPendingTextEntry(), "Grüße -12.5");
  ASSERT_EQ(tool({"xdotool", "key", "BackSpace", "key", "Return"}), 0);
  ASSERT_TRUE(pump());
  // BackSpace removes the final 5, and Return commits the rest and closes the entry.
  EXPECT_EQ(mProbe->mCommitted, "Grüße -12.");
  EXPECT_EQ(graphics().GetPendingTextEntry(), nullptr);
}

// LOAD and SAVE read the answer right after the call: the prompt runs the window until then.
TEST_F(X11Window, AFilePromptReturnsWithThePathTypedIntoIt)
{
  ASSERT_TRUE(pump());
  // PromptForFile blocks this thread until the prompt closes, so the keystrokes come from another
  // thread; the 0.3 s sleep lets the prompt open first.
  std::thread user([this] {
    tool({"xdotool", "mousemove", "540", "300", "sleep", "0.3", "key", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
          "type", "2"});
    tool({"xdotool", "key", "Return"});
  });
  WDL_String fileName("/tmp/presets/old.fxp");
  WDL_String folder;
  graphics().PromptForFile(fileName, folder, EFileAction::Save, "fxp");
  user.join();
  EXPECT_STREQ(fileName.Get(), "/tmp/presets/old2.fxp");
  EXPECT_STREQ(folder.Get(), "/tmp/presets");
  EXPECT_EQ(graphics().GetPendingTextEntry(), nullptr);

  user = std::thread([this] { tool({"xdotool", "sleep", "0.3", "key", "Escape"}); });
  graphics().PromptForFile(fileName, folder, EFileAction::Open, "fxp");
  user.join();
  // Escape cancels: the file name is emptied while the folder from before stays.
  EXPECT_STREQ(fileName.Get(), "") << "cancelled";
  EXPECT_STREQ(folder.Get(), "/tmp/presets");
  EXPECT_TRUE(pump());
}

TEST_F(X11Window, TheCloseButtonEndsTheLoop)
{
  ASSERT_TRUE(pump());
  const kl::test::X11Connection x(mDisplay->name());
  const Window window = x.findByTitle("KestroLumenfold");
  ASSERT_NE(window, 0u);
  x.pressCloseButton(window);
  // pump returns false once ProcessEvents reports the window closed, well before the 2 s run out.
  EXPECT_FALSE(pump(2000ms));
}

} // namespace

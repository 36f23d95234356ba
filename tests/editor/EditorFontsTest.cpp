#include "editor/EditorFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/igraphics/IGraphics.h"
#include "support/RecordingDelegate.h"

namespace
{

using iplug::igraphics::IGraphics;

class EditorFontsTest : public testing::Test
{
protected:
  // What loading the fonts said on the error stream.
  std::string Load(std::span<const EditorFont> fonts)
  {
    std::ostringstream errors;
    LoadEditorFonts(mGraphics, fonts, errors);
    return errors.str();
  }

  kl::test::RecordingDelegate mDelegate;
  IGraphics mGraphics{mDelegate, 1080, 600};
};

// Set up as the README says, the editor finds its fonts and says nothing of the face that has no
// free source.
TEST_F(EditorFontsTest, InstalledFontsLoadWithoutAWord)
{
  EXPECT_EQ(Load(EditorFonts()), "");
  for (const EditorFont& font : EditorFonts())
    EXPECT_TRUE(!font.installed || mGraphics.IsFontLoaded(font.id)) << font.file;
}

// Missing fonts are named in one line with the command that installs them; the face with no free
// source is not named.
TEST_F(EditorFontsTest, MissingFontsAreNamedInOneLineWithTheCommandThatInstallsThem)
{
  const EditorFont fonts[] = {{"Roboto-Regular", "Roboto-Regular.ttf", true},
                              {"Text", "Absent-Text.ttf", true},
                              {"Title", "Absent-Title.ttf", true},
                              {"LCD", "Small-LCD-Sign.ttf", false}};
  const std::string said = Load(fonts);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
  EXPECT_EQ(said.back(), '\n');
  EXPECT_NE(said.find("Absent-Text.ttf"), std::string::npos) << said;
  EXPECT_NE(said.find("Absent-Title.ttf"), std::string::npos) << said;
  EXPECT_NE(said.find("scripts/setup.sh"), std::string::npos) << said;
  EXPECT_EQ(said.find("Roboto-Regular.ttf"), std::string::npos) << said;
  EXPECT_EQ(said.find("Small-LCD-Sign"), std::string::npos) << said;
  EXPECT_TRUE(mGraphics.IsFontLoaded("Roboto-Regular"));
}

} // namespace

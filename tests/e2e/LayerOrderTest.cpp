/*
 * Checks that the source folders include one another only in layer order: a file in a folder of
 * kLayers may include a quoted path whose first component is the same or an earlier layer, and
 * controls and editor may also include one named header of plugin/. QuotedInclude takes the path
 * out of a line, LayerOf turns a first path component into its position, and MayInclude decides.
 * LayerViolations walks the .h and .cpp files under each layer folder of a root and collects every
 * refused include. The first test pins the rule on chosen cases; the second runs it over the tree
 * at KL_SOURCE_DIR.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Each folder may include only from the folders before it.
constexpr std::array<const char*, 7> kLayers = {"platform", "dsp", "controls", "editor", "plugin", "formats", "host"};
// The one file of plugin/ that the kit and the editor share with it.
constexpr const char* kSharedVocabulary = "plugin/Constants.h";

// Position in kLayers, so "platform" is 0 and "editor" is 3; a name not in the list gives nullopt.
std::optional<std::size_t> LayerOf(const std::string& folder)
{
  const auto found = std::find(kLayers.begin(), kLayers.end(), folder);
  if (found == kLayers.end())
    return std::nullopt;
  return static_cast<std::size_t>(found - kLayers.begin());
}

// Whether a file in folder may include path (as written between the quotes).
bool MayInclude(const std::string& folder, const std::string& path)
{
  const std::optional<std::size_t> own = LayerOf(folder);
  // Without a '/', find gives npos and substr keeps the whole path, so "ebur128.h" is looked up as
  // a folder, is found in no layer and is allowed.
  const std::optional<std::size_t> included = LayerOf(path.substr(0, path.find('/')));
  // Allowed when either side lies outside the layers or the include is from the same or an earlier
  // layer, e.g. dsp (1) including platform (0).
  if (!own || !included || *included <= *own)
    return true;
  // The exception holds for exactly this path and only for these two folders, so dsp including
  // plugin/Constants.h is still refused.
  return (folder == "controls" || folder == "editor") && path == kSharedVocabulary;
}

// The path of a quoted include on this line, if there is one.
std::optional<std::string> QuotedInclude(const std::string& line)
{
  // Spaces and tabs may come before '#', after it and before the opening quote, as in "  #
  // include \"x\"".
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#')
    return std::nullopt;
  at = line.find_first_not_of(" \t", at + 1);
  // Angle-bracket includes fail the quote test below and line comments fail the '#' test, so
  // neither is checked.
  if (at == std::string::npos || line.compare(at, 7, "include") != 0)
    return std::nullopt;
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || line[at] != '"')
    return std::nullopt;
  const std::size_t end = line.find('"', at + 1);
  if (end == std::string::npos)
    return std::nullopt;
  // The path is what lies between the first two quotes; anything after the closing quote is
  // ignored.
  return line.substr(at + 1, end - at - 1);
}

struct Violation
{
  std::string file;
  std::string include;
};

std::vector<Violation> LayerViolations(const std::filesystem::path& root)
{
  std::vector<Violation> violations;
  for (const char* folder : kLayers)
  {
    // A layer folder absent from the root is skipped rather than treated as an error.
    if (!std::filesystem::is_directory(root / folder))
      continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder))
    {
      const std::string extension = entry.path().extension().string();
      // Only regular .h and .cpp files are read.
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
        continue;
      std::ifstream source(entry.path());
      std::string line;
      while (std::getline(source, line))
      {
        // Each line is judged on its own against the folder being walked, not the file's own
        // subfolder.
        const std::optional<std::string> include = QuotedInclude(line);
        if (include && !MayInclude(folder, *include))
          violations.push_back({std::filesystem::relative(entry.path(), root).string(), *include});
      }
    }
  }
  return violations;
}

} // namespace

TEST(LayerOrder, RuleAllowsOnlyEarlierFoldersAndTheSharedVocabulary)
{
  struct Case
  {
    const char* folder;
    const char* include;
    bool allowed;
  };
  const Case cases[] = {
    {"dsp", "dsp/filters/Filter.h", true},
    {"dsp", "platform/iplug/IParam.h", true},
    {"dsp", "plugin/Constants.h", false},
    {"platform", "dsp/Decibels.h", false},
    {"controls", "plugin/Constants.h", true},
    {"editor", "plugin/Constants.h", true},
    {"editor", "plugin/KestroLumenfold.h", false},
    {"controls", "editor/MainGUI.h", false},
    {"plugin", "editor/MainGUI.h", true},
    {"plugin", "formats/FormatExport.h", false},
    {"formats", "plugin/Identity.h", true},
    {"formats", "host/session/Render.h", false},
    {"host", "formats/Vst3Factory.h", true},
    {"host", "ebur128.h", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MayInclude(c.folder, c.include), c.allowed) << c.folder << " includes " << c.include;

  EXPECT_EQ(QuotedInclude("  #  include \"plugin/Constants.h\" // vocabulary"), "plugin/Constants.h");
  EXPECT_EQ(QuotedInclude("#include <vector>"), std::nullopt);
  EXPECT_EQ(QuotedInclude("// #include \"plugin/Constants.h\""), std::nullopt);
}

TEST(LayerOrder, NoFolderIncludesAFolderAfterIt)
{
  // Without this guard a wrong KL_SOURCE_DIR would give an empty walk, no violations and a pass.
  ASSERT_TRUE(std::filesystem::is_directory(std::filesystem::path(KL_SOURCE_DIR) / "plugin"));
  for (const Violation& violation : LayerViolations(KL_SOURCE_DIR))
    ADD_FAILURE() << violation.file << " includes " << violation.include;
}

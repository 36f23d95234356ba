/*
 * Checks FileNameOf and FolderOf on paths with slash, backslash or mixed separators. The split
 * falls at the last separator of either kind, and the folder drops that separator except for a
 * bare root. A path without a separator is all file name and no folder, while a trailing separator
 * leaves an empty file name.
 */
#include <gtest/gtest.h>

#include "editor/PresetPaths.h"

namespace
{
struct PathCase
{
  const char* path;
  const char* fileName;
  const char* folder;
};

class PresetPathsTest : public testing::TestWithParam<PathCase>
{
};

TEST_P(PresetPathsTest, SplitsAtTheLastSeparatorOfEitherKind)
{
  const PathCase& c = GetParam();
  EXPECT_EQ(FileNameOf(c.path), c.fileName);
  EXPECT_EQ(FolderOf(c.path), c.folder);
}

INSTANTIATE_TEST_SUITE_P(Paths, PresetPathsTest,
                         testing::Values(PathCase{"/a/b/x.fxp", "x.fxp", "/a/b"}, PathCase{"C:\\p\\y.fxp", "y.fxp", "C:\\p"},
                                         PathCase{"z.fxp", "z.fxp", ""}, PathCase{"/a/b/", "", "/a/b"},
                                         PathCase{"/x.fxp", "x.fxp", "/"}, PathCase{"", "", ""},
                                         PathCase{"C:\\p/q\\r.fxp", "r.fxp", "C:\\p/q"}));
} // namespace

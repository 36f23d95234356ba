#include "platform/iplug/FileIdentity.h"
#include "support/NamedCase.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

using kl::test::caseName;
using kl::test::NamedCase;
using kl::test::ScratchFolder;

// Two outputs named so; "FOLDER/" stands for the scratch folder, which holds a.wav, a hard link
// of it, a symbolic link to it, one to a file not there yet, and a sub-folder.
struct NamePair : NamedCase
{
  std::string first;
  std::string second;
  bool oneFile;
};

class OutputNames : public testing::TestWithParam<NamePair>
{
protected:
  void SetUp() override
  {
    std::ofstream(mFolder / "a.wav") << "audio";
    std::filesystem::create_hard_link(mFolder / "a.wav", mFolder / "hard.wav");
    std::filesystem::create_symlink("a.wav", mFolder / "soft.wav");
    std::filesystem::create_symlink("later.wav", mFolder / "dangling.wav");
    std::filesystem::create_directory(mFolder / "sub");
  }

  std::filesystem::path named(const std::string& name) const
  {
    return name.starts_with("FOLDER/") ? mFolder / name.substr(7) : std::filesystem::path(name);
  }

  ScratchFolder mFolder;
};

TEST_P(OutputNames, AreOneFileWhenTheyReachOne)
{
  const NamePair& pair = GetParam();
  EXPECT_EQ(iplug::SameFile(iplug::OutputIdentity(named(pair.first)), iplug::OutputIdentity(named(pair.second))), pair.oneFile);
}

INSTANTIATE_TEST_SUITE_P(
  Pairs, OutputNames,
  testing::Values(NamePair{"SameName", "FOLDER/a.wav", "FOLDER/a.wav", true},
                  NamePair{"ThroughAFolderAndBack", "FOLDER/a.wav", "FOLDER/sub/../a.wav", true},
                  NamePair{"HardLinks", "FOLDER/a.wav", "FOLDER/hard.wav", true},
                  NamePair{"SymbolicLink", "FOLDER/soft.wav", "FOLDER/a.wav", true},
                  NamePair{"LinkToAFileNotThereYet", "FOLDER/dangling.wav", "FOLDER/sub/../later.wav", true},
                  NamePair{"TwoFilesNotThereYet", "FOLDER/one.wav", "FOLDER/two.wav", false},
                  NamePair{"TwoFiles", "FOLDER/a.wav", "FOLDER/sub", false},
                  NamePair{"NullDeviceTakesAny", "/dev/null", "/dev/null", false}),
  caseName);

// On a terminal, or a socket a service hands over, standard input and output are one node but two
// streams: a state read from one may be written to the other. Standard output is one stream
// however it is named, but where it is /dev/null, which takes any number of outputs.
TEST(StandardStreams, AreTwoEvenOnOneNodeAndEachIsOneByAnyName)
{
  iplug::FileIdentity input;
  input.stream = iplug::FileIdentity::Stream::StandardInput;
  input.node = {1, 42};
  iplug::FileIdentity output = input;
  output.stream = iplug::FileIdentity::Stream::StandardOutput;
  EXPECT_FALSE(iplug::SameFile(input, output));

  const iplug::FileIdentity dash = iplug::OutputIdentity(iplug::kStandardStream);
  if (dash.discards)
    GTEST_SKIP() << "standard output is /dev/null here";
  for (const char* name : {"/dev/stdout", "/dev/fd/1"})
    EXPECT_TRUE(iplug::SameFile(dash, iplug::OutputIdentity(name))) << name;
}

} // namespace

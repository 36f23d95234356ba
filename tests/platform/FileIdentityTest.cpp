#include "platform/iplug/FileIdentity.h"
#include "support/NamedCase.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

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
    std::filesystem::create_directory_symlink("sub", mFolder / "folder-link");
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
                  NamePair{"NewFileThroughALinkedFolder", "FOLDER/sub/new.wav", "FOLDER/folder-link/new.wav", true},
                  NamePair{"TwoFiles", "FOLDER/a.wav", "FOLDER/sub", false},
                  NamePair{"NullDeviceTakesAny", "/dev/null", "/dev/null", false}),
  caseName);

// On a terminal, or a socket a service hands over, standard input and output are one node but two
// streams: a state read from one may be written to the other. Standard output is one stream
// however it is named, but where it is /dev/null, which takes any number of outputs.
TEST(StandardStreams, AreTwoEvenOnOneNodeAndEachIsOneByAnyName)
{
  iplug::FileIdentity input;
  input.descriptor = 0;
  input.node = {1, 42};
  input.stream = true;
  iplug::FileIdentity output = input;
  output.descriptor = 1;
  EXPECT_FALSE(iplug::SameFile(input, output));

  const iplug::FileIdentity dash = iplug::OutputIdentity(iplug::kStandardStream);
  if (dash.discards)
    GTEST_SKIP() << "standard output is /dev/null here";
  for (const char* name : {"/dev/stdout", "/dev/fd/1"})
    EXPECT_TRUE(iplug::SameFile(dash, iplug::OutputIdentity(name))) << name;
}

// A descriptor of the test's own, given as a shell gives one (without close-on-exec), on a file
// of the scratch folder; "N" stands for its number, "PID" for the process, "FOLDER/" for the
// folder, which holds links to its names.
struct DescriptorCase : NamedCase
{
  std::string named;
  bool reachesIt;
};

class DescriptorNames : public testing::TestWithParam<DescriptorCase>
{
protected:
  void SetUp() override
  {
    mDescriptor = open((mFolder / "log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(mDescriptor, 0);
    const std::string number = std::to_string(mDescriptor);
    std::filesystem::create_symlink("/dev/fd/" + number, mFolder / "link");
    std::filesystem::create_symlink("link", mFolder / "link-to-link");
  }
  void TearDown() override { close(mDescriptor); }

  std::string named(std::string text) const
  {
    // The folder's name may hold the other marks, so it goes last.
    for (const auto& [mark, meaning] : {std::pair<std::string, std::string>{"N", std::to_string(mDescriptor)},
                                        {"PID", std::to_string(getpid())},
                                        {"FOLDER/", mFolder.path().string() + "/"}})
      if (const std::size_t at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), meaning);
    return text;
  }

  ScratchFolder mFolder;
  int mDescriptor = -1;
};

TEST_P(DescriptorNames, ReachTheDescriptorWithoutFollowingItsLink)
{
  const DescriptorCase& c = GetParam();
  const std::optional<int> reached = iplug::OutputIdentity(named(c.named)).descriptor;
  if (c.reachesIt)
    EXPECT_EQ(reached, mDescriptor);
  else
    EXPECT_NE(reached, mDescriptor);
}

INSTANTIATE_TEST_SUITE_P(Names, DescriptorNames,
                         testing::Values(DescriptorCase{"DevFd", "/dev/fd/N", true},
                                         DescriptorCase{"ProcSelf", "/proc/self/fd/N", true},
                                         DescriptorCase{"ProcOwnPid", "/proc/PID/fd/N", true},
                                         DescriptorCase{"ThroughAFolderAndBack", "/dev/../dev/fd/N", true},
                                         DescriptorCase{"LinkToIt", "FOLDER/link", true},
                                         DescriptorCase{"LinkToALinkToIt", "FOLDER/link-to-link", true},
                                         DescriptorCase{"TheFileItIsOpenOn", "FOLDER/log", false},
                                         DescriptorCase{"NumberWithALeadingZero", "/dev/fd/0N", false}),
                         caseName);

TEST(DescriptorNames, StandardStreamsByTheirNames)
{
  EXPECT_EQ(iplug::DescriptorNamed("/dev/stdin"), 0);
  EXPECT_EQ(iplug::DescriptorNamed("/dev/stdout"), 1);
  EXPECT_EQ(iplug::DescriptorNamed("/dev/stderr"), 2);
  EXPECT_EQ(iplug::OutputIdentity(iplug::kStandardStream).descriptor, 1);
  EXPECT_EQ(iplug::InputIdentity(iplug::kStandardStream).descriptor, 0);
}

// A descriptor the program opened itself closes on exec, as does the one that holds the place of a
// standard stream closed at start: neither was given to it.
TEST(DescriptorUse, NeedsADescriptorGivenOpenTheWayItIsUsed)
{
  ScratchFolder folder;
  const int reading = open((folder / "r").c_str(), O_RDONLY | O_CREAT, 0644);
  const int writing = open((folder / "w").c_str(), O_WRONLY | O_CREAT, 0644);
  const int own = open((folder / "o").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  const int unused = own + 1;
  using iplug::Access;

  EXPECT_EQ(iplug::DescriptorUnusable(reading, Access::Read), std::nullopt);
  EXPECT_EQ(iplug::DescriptorUnusable(writing, Access::Write), std::nullopt);
  EXPECT_EQ(iplug::DescriptorUnusable(reading, Access::Write), "descriptor " + std::to_string(reading) + " is open for reading only");
  EXPECT_EQ(iplug::DescriptorUnusable(writing, Access::Read), "descriptor " + std::to_string(writing) + " is open for writing only");
  EXPECT_EQ(iplug::DescriptorUnusable(own, Access::Write), "descriptor " + std::to_string(own) + " is closed");
  EXPECT_EQ(iplug::DescriptorUnusable(unused, Access::Write), "descriptor " + std::to_string(unused) + " is closed");
  for (const int fd : {reading, writing, own})
    close(fd);
}

} // namespace

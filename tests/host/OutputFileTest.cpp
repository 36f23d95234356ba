#include "host/audio/AudioFile.h"
#include "host/common/HostError.h"
#include "host/output/OutputFile.h"
#include "platform/iplug/OutputFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

class WriteOutputFile : public ::testing::Test
{
protected:
  static std::string Read(const std::filesystem::path& path)
  {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  long files() const
  {
    return std::distance(std::filesystem::directory_iterator(mFolder.path()), std::filesystem::directory_iterator());
  }

  kl::test::ScratchFolder mFolder;
};

} // namespace

TEST_F(WriteOutputFile, ReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
  const auto path = mFolder.path() / "state.json";
  std::ofstream(path) << "an older and much longer document";
  const std::string text = "{\"new\":1}";
  iplug::WriteOutputFile(path, text.data(), text.size());
  EXPECT_EQ(Read(path), text);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(WriteOutputFile, AMissingFolderIsAnErrorAndCreatesNothing)
{
  const std::string text = "x";
  EXPECT_THROW(kl::host::OutputFile(mFolder.path() / "missing" / "state.json"), kl::host::UsageError);
  EXPECT_TRUE(std::filesystem::is_empty(mFolder.path()));
}

// libsndfile writes no FLAC file for no audio; what does not read back is not put in place.
TEST_F(WriteOutputFile, AnAudioFileThatDoesNotReadBackLeavesTheDestinationAsItWas)
{
  const auto path = mFolder.path() / "mix.flac";
  std::ofstream(path) << "the old mix";
  {
    kl::host::OutputFile output(path);
    kl::host::AudioFileWriter writer(output, kl::host::AudioFormat{48000, 2, SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
    EXPECT_THROW(writer.finish(), kl::host::HostError);
  }
  EXPECT_EQ(Read(path), "the old mix");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mFolder.path()), std::filesystem::directory_iterator()), 1);
}

// A file with hard links is rewritten in place; one stopped halfway gets its old bytes back. The
// backup of its old bytes beside it goes either way.
TEST_F(WriteOutputFile, AHardLinkedFileIsWholeBeforeAndAfterARewrite)
{
  const auto files = [this] {
    return std::distance(std::filesystem::directory_iterator(mFolder.path()), std::filesystem::directory_iterator());
  };
  const auto path = mFolder.path() / "mix.fxp";
  const auto link = mFolder.path() / "link.fxp";
  const std::string old = "the preset that was there";
  std::ofstream(path) << old;
  std::filesystem::create_hard_link(path, link);
  const std::string large(1 << 20, 'n');

  int asked = 0;
  iplug::OutputFile stopped(path, [&] { return ++asked > 3; });
  stopped.Write(large.data(), large.size());
  EXPECT_THROW(stopped.Commit(), iplug::OutputFileError);
  EXPECT_GT(asked, 3) << "the rewrite was under way when it stopped";
  EXPECT_EQ(Read(link), old);
  EXPECT_EQ(std::filesystem::hard_link_count(path), 2u);
  EXPECT_EQ(files(), 2);

  const std::string shorter = "new";
  iplug::WriteOutputFile(path, shorter.data(), shorter.size());
  EXPECT_EQ(Read(link), shorter);
  EXPECT_EQ(std::filesystem::hard_link_count(path), 2u);
  EXPECT_EQ(files(), 2);
}

// Outputs committed together are all put in place, or, stopped before every one of them is whole
// (here while the hard-linked one is rewritten, after the others are synced), none of them.
TEST_F(WriteOutputFile, OutputsCommittedTogetherAreAllNewOrAllAsTheyWere)
{
  const auto existing = mFolder.path() / "state.json";
  const auto linked = mFolder.path() / "mix.wav";
  std::ofstream(existing) << "the old state";
  std::ofstream(linked) << "the old mix";
  std::filesystem::create_hard_link(linked, mFolder.path() / "link.wav");
  const std::string large(1 << 20, 'n');
  for (const bool stopped : {true, false})
  {
    bool stopping = false;
    const auto stop = [&] { return stopping; };
    iplug::OutputFile fresh(mFolder.path() / "preset.fxp", stop);
    iplug::OutputFile replaced(existing, stop);
    iplug::OutputFile rewritten(linked, stop);
    for (iplug::OutputFile* output : {&fresh, &replaced, &rewritten})
      output->Write(large.data(), large.size());
    stopping = stopped;
    if (stopped)
    {
      EXPECT_THROW(iplug::CommitTogether({&rewritten, nullptr, &fresh, &replaced}), iplug::OutputFileError);
      EXPECT_EQ(Read(existing), "the old state");
      EXPECT_EQ(Read(linked), "the old mix");
      EXPECT_EQ(files(), 3) << "nothing beside them";
    }
    else
    {
      iplug::CommitTogether({&rewritten, nullptr, &fresh, &replaced});
      for (const auto& path : {mFolder.path() / "preset.fxp", existing, mFolder.path() / "link.wav"})
        EXPECT_TRUE(Read(path) == large) << path;
      EXPECT_EQ(files(), 4);
    }
  }
}

// An output is checked when it is made, before any work: one refused leaves nothing behind.
TEST_F(WriteOutputFile, ARefusedDestinationTakesNoFile)
{
  std::filesystem::create_directory(mFolder.path() / "folder");
  std::ofstream(mFolder.path() / "file") << "a file";
  const std::pair<std::filesystem::path, const char*> refused[] = {
    {mFolder.path() / "missing" / "a.fxp", "no folder"},
    {mFolder.path() / "folder", "it is a folder"},
    {mFolder.path() / "file" / "a.fxp", "is not a folder"},
    {"/proc/a.fxp", "cannot write \"/proc/a.fxp\""},
  };
  for (const auto& [path, reason] : refused)
  {
    try
    {
      iplug::OutputFile output(path);
      ADD_FAILURE() << path << " was accepted";
    }
    catch (const iplug::OutputFileError& e)
    {
      EXPECT_TRUE(e.Refused()) << path;
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(files(), 2);
}

// The renames come one after the other: one that fails takes back those made before it, and what
// the report step throws withdraws them all. Either way every destination is as it was.
TEST_F(WriteOutputFile, ACommitThatFailsLateLeavesEveryDestinationAsItWas)
{
  const auto mix = mFolder.path() / "mix.wav";
  const auto fresh = mFolder.path() / "fresh.fxp";
  const auto state = mFolder.path() / "state.json";
  std::ofstream(mix) << "the old mix";
  const auto failingLastStep = [] { throw std::runtime_error("the report could not be written"); };
  for (const bool failingRename : {true, false})
  {
    iplug::OutputFile mixOutput(mix);
    iplug::OutputFile freshOutput(fresh);
    iplug::OutputFile stateOutput(state);
    for (iplug::OutputFile* output : {&mixOutput, &freshOutput, &stateOutput})
      output->Write("new", 3);
    if (failingRename)
    {
      // A folder that is not empty takes no file renamed over it.
      std::filesystem::create_directories(state / "inside");
      EXPECT_THROW(iplug::CommitTogether({&mixOutput, &freshOutput, &stateOutput}), iplug::OutputFileError);
      std::filesystem::remove_all(state);
    }
    else
      EXPECT_THROW(iplug::CommitTogether({&mixOutput, &freshOutput, &stateOutput}, failingLastStep), std::runtime_error);
    EXPECT_EQ(Read(mix), "the old mix") << failingRename;
    EXPECT_EQ(std::filesystem::hard_link_count(mix), 1u) << "its second name was removed";
    EXPECT_EQ(files(), 1) << "nothing beside it, nor the new file";
  }
}

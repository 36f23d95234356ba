#include "host/HostError.h"
#include "host/OutputFile.h"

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
  void SetUp() override
  {
    mDir = std::filesystem::temp_directory_path() /
           (std::string("kl_replace_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(mDir);
    std::filesystem::create_directories(mDir);
  }
  void TearDown() override { std::filesystem::remove_all(mDir); }

  static std::string Read(const std::filesystem::path& path)
  {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path mDir;
};

} // namespace

TEST_F(WriteOutputFile, ReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
  const auto path = mDir / "state.json";
  std::ofstream(path) << "an older and much longer document";
  const std::string text = "{\"new\":1}";
  kl::host::writeOutputFile(path, text.data(), text.size());
  EXPECT_EQ(Read(path), text);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mDir), std::filesystem::directory_iterator()), 1);
}

TEST_F(WriteOutputFile, AMissingFolderIsAnErrorAndCreatesNothing)
{
  const std::string text = "x";
  EXPECT_THROW(kl::host::writeOutputFile(mDir / "missing" / "state.json", text.data(), text.size()),
               kl::host::UsageError);
  EXPECT_TRUE(std::filesystem::is_empty(mDir));
}

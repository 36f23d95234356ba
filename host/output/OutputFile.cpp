#include "host/output/OutputFile.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"

#include <vector>

namespace kl::host
{

namespace
{

template <typename Action>
decltype(auto) withHostErrors(Action&& action)
{
  try
  {
    return action();
  }
  catch (const iplug::OutputFileError& e)
  {
    if (e.Refused())
      throw UsageError(e.what());
    throw HostError(e.what());
  }
}

bool interrupted()
{
  return receivedSignal() != 0;
}

} // namespace

OutputFile::OutputFile(const std::filesystem::path& named)
  : mFile(withHostErrors([&] { return std::make_unique<iplug::OutputFile>(named, interrupted); }))
{
}

void OutputFile::write(const void* data, std::size_t size)
{
  withHostErrors([&] { mFile->Write(data, size); });
}

void OutputFile::commit()
{
  commitTogether({this});
}

void commitTogether(std::initializer_list<OutputFile*> outputs)
{
  std::vector<iplug::OutputFile*> files;
  for (OutputFile* output : outputs)
    if (output)
      files.push_back(output->mFile.get());
  withHostErrors([&] { iplug::CommitTogether(files); });
}

void requireWritablePaths(std::initializer_list<std::filesystem::path> named)
{
  for (const std::filesystem::path& path : named)
    if (!path.empty())
      withHostErrors([&] { iplug::RequireWritableOutput(path); });
}

void requireTemporaryFolder(const std::filesystem::path& named)
{
  withHostErrors([&] { iplug::RequireTemporaryFolder(named); });
}

} // namespace kl::host

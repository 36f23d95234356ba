#include "host/output/OutputFile.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"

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
  withHostErrors([&] { mFile->Commit(); });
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

void writeOutputFile(const std::filesystem::path& named, const void* data, std::size_t size)
{
  withHostErrors([&] { iplug::WriteOutputFile(named, data, size, interrupted); });
}

} // namespace kl::host

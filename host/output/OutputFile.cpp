/*
 * Wraps iplug::OutputFile in the host's error types and signal check. Each platform call goes
 * through withHostErrors, which turns a refused output into UsageError and any other output
 * failure into HostError. interrupted() is given to the platform file so that a received signal
 * can stop its waits.
 */
#include "host/output/OutputFile.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "host/common/Warning.h"

#include <unistd.h>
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
    // A refusal means the destination or temporary folder takes no file, which is the user's
    // doing, so it is a usage error.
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

void commitTogether(std::initializer_list<OutputFile*> outputs, const std::function<void()>& lastStep)
{
  std::vector<iplug::OutputFile*> files;
  bool takesStandardError = false;
  for (OutputFile* output : outputs)
    if (output)
    {
      files.push_back(output->mFile.get());
      // One output that writes into standard error is enough to keep the durability warnings off
      // it.
      takesStandardError = takesStandardError || output->givenDescriptor() == STDERR_FILENO;
    }
  // The platform returns one line for each folder it could not make durable; they are only warned
  // about below.
  const std::vector<std::string> notDurable = withHostErrors([&] { return iplug::CommitTogether(files, lastStep); });
  if (!takesStandardError)
    for (const std::string& warning : notDurable)
      warn(warning);
}

} // namespace kl::host

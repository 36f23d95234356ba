#include "host/output/OutputFile.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "platform/iplug/MessageText.h"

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
    const std::string said = cannotWrite(e.Named(), e.Reason());
    if (e.Refused())
      throw UsageError(said);
    throw HostError(said);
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
  for (OutputFile* output : outputs)
    if (output)
      files.push_back(output->mFile.get());
  withHostErrors([&] { iplug::CommitTogether(files, lastStep); });
}

std::string cannotWrite(const std::filesystem::path& named, const std::string& reason)
{
  return "cannot write " + iplug::PathForMessage(named) + ": " + reason;
}

} // namespace kl::host

#include "host/common/InputFile.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "platform/iplug/InputFile.h"

namespace kl::host
{

std::string readInputFile(const std::filesystem::path& path, std::string_view what)
{
  try
  {
    return iplug::ReadInputFile(path, iplug::InputSources::AnyFile, [] { return receivedSignal() != 0; });
  }
  catch (const iplug::InputFileError& e)
  {
    using Cause = iplug::InputFileError::Cause;
    if (e.GetCause() == Cause::Stopped)
      throw Interrupted();
    const std::string named = std::string(what) + " " + path.string();
    if (e.GetCause() == Cause::TooLarge)
      throw UsageError(named + " is larger than " + std::to_string(iplug::kMaxInputFileBytes / (1024 * 1024)) + " MB");
    throw UsageError("cannot read " + named + ": " + e.Reason());
  }
}

} // namespace kl::host

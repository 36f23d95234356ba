/*
 * Reads the small files a command takes through iplug::ReadInputFile, and turns that function's
 * failures into the host's exceptions, worded with the file's role and path.
 */
#include "host/common/InputFile.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "platform/iplug/FileIdentity.h"
#include "platform/iplug/InputFile.h"
#include "platform/iplug/MessageText.h"

namespace kl::host
{

std::string readInputFile(const std::filesystem::path& path, std::string_view what)
{
  try
  {
    return iplug::ReadInputFile(openedPath(path), iplug::InputSources::AnyFile, [] { return receivedSignal() != 0; });
  }
  catch (const iplug::InputFileError& e)
  {
    using Cause = iplug::InputFileError::Cause;
    // Stopped means the callback saw a signal. Interrupted lets runProgram return 128 plus that
    // signal, not 2.
    if (e.GetCause() == Cause::Stopped)
      throw Interrupted();
    const std::string named = std::string(what) + " " + iplug::PathForMessage(path);
    if (e.GetCause() == Cause::TooLarge)
      throw UsageError(named + " is larger than " + std::to_string(iplug::kMaxInputFileBytes / (1024 * 1024)) + " MB");
    throw UsageError("cannot read " + named + ": " + e.Reason());
  }
}

std::filesystem::path openedPath(const std::filesystem::path& named)
{
  // Only a path equal to kStandardStream is mapped, so "./-" still names a file called -.
  return named == iplug::kStandardStream ? "/dev/stdin" : named;
}

} // namespace kl::host

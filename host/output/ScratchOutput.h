#pragma once

#include "host/output/OutputFile.h"
#include "platform/iplug/TemporaryFolder.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kl::host
{

// An output that something else writes by its path (the plug-in's preset, the editor's picture):
// it writes a scratch file of ours, whose bytes then go into the output, wherever and whatever
// that is. Made with the output, before any work: UsageError when the destination or the
// temporary folder takes no file.
class ScratchOutput
{
public:
  // scratchName: the scratch file's own name, as the writer expects it ("preset.fxp").
  ScratchOutput(const std::filesystem::path& named, const std::string& scratchName);

  const std::filesystem::path& named() const { return mOutput.named(); }
  const std::optional<int>& givenDescriptor() const { return mOutput.givenDescriptor(); }
  // Where the bytes are to be written.
  const std::filesystem::path& scratchPath() const { return mScratchPath; }
  // The scratch file's bytes in the output, to be committed. HostError "cannot write NAME:
  // nothingWritten" when it is empty or missing.
  OutputFile& take(const std::string& nothingWritten);

private:
  OutputFile mOutput;
  iplug::PrivateFolder mFolder;
  std::filesystem::path mScratchPath;
};

} // namespace kl::host

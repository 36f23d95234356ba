#pragma once

#include "platform/iplug/OutputFile.h"

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

namespace kl::host
{

// A file a command writes, by the one output rule of platform/iplug/OutputFile.h, with the host's
// errors: a destination that takes no file throws UsageError, a failed write HostError. A signal
// that stops the command stops a write that waits or a copy under way, and a commit that has not
// reached the point where every output is whole.
class OutputFile
{
public:
  explicit OutputFile(const std::filesystem::path& named);

  // Seekable, whatever the destination is.
  int descriptor() const { return mFile->Descriptor(); }
  void write(const void* data, std::size_t size);
  // commitTogether for this one alone.
  void commit();
  // Why a write into descriptor() failed, given what the system said, naming the temporary folder
  // where the bytes wait there.
  std::string writeFailure(const std::string& reason) const { return mFile->WriteFailure(reason); }

private:
  friend void commitTogether(std::initializer_list<OutputFile*> outputs);

  std::unique_ptr<iplug::OutputFile> mFile;
};

// Puts a command's outputs (null ones skipped) in place together, or leaves every one as it was
// (iplug::CommitTogether).
void commitTogether(std::initializer_list<OutputFile*> outputs);

// Checks that each destination named (empty paths are not) takes a file now, before any work,
// leaving nothing behind: throws UsageError.
void requireWritablePaths(std::initializer_list<std::filesystem::path> named);

// For an output made through a scratch file of ours: throws UsageError naming the output when the
// temporary folder is not a folder or takes no file.
void requireTemporaryFolder(const std::filesystem::path& named);

} // namespace kl::host

#pragma once

#include "platform/iplug/OutputFile.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace kl::host
{

// A file a command writes, by the one output rule of platform/iplug/OutputFile.h, with the host's
// errors: a destination (or a temporary folder) that takes no file throws UsageError when the
// output is made, which a command does before any work; a failed write throws HostError. A signal
// that stops the command stops a write that waits or a copy under way, and a commit that has not
// reached the point where every output is whole.
class OutputFile
{
public:
  explicit OutputFile(const std::filesystem::path& named);

  // As the user named it.
  const std::filesystem::path& named() const { return mFile->Named(); }
  // Seekable, whatever the destination is.
  int descriptor() const { return mFile->Descriptor(); }
  void write(const void* data, std::size_t size);
  // commitTogether for this one alone.
  void commit();
  // Why a write into descriptor() failed, given what the system said, naming the temporary folder
  // where the bytes wait there.
  std::string writeFailure(const std::string& reason) const { return mFile->WriteFailure(reason); }

private:
  friend void commitTogether(std::initializer_list<OutputFile*> outputs, const std::function<void()>& lastStep);

  std::unique_ptr<iplug::OutputFile> mFile;
};

// Puts a command's outputs (null ones skipped) in place together, or leaves every one as it was
// (iplug::CommitTogether). lastStep, the command's report, runs once every output is whole, before
// any is put in place, rewritten or copied into a device: its failure, or a signal while it waits,
// leaves them as they were.
void commitTogether(std::initializer_list<OutputFile*> outputs, const std::function<void()>& lastStep = {});

// "cannot write NAME: REASON", the name shown as messages show file names.
std::string cannotWrite(const std::filesystem::path& named, const std::string& reason);

} // namespace kl::host

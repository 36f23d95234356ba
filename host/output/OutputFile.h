#pragma once

#include "platform/iplug/OutputFile.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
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
  // The descriptor the program was given that the bytes go into (standard output, ...), if any.
  const std::optional<int>& givenDescriptor() const { return mFile->GivenDescriptor(); }
  // Seekable, whatever the destination is.
  int descriptor() const { return mFile->Descriptor(); }
  void write(const void* data, std::size_t size);
  // commitTogether for this one alone.
  void commit();
  // Why a write into descriptor() failed, given the system's error, naming the temporary folder
  // where the bytes wait there.
  std::string writeFailure(int error) const { return mFile->WriteFailure(error); }

private:
  friend void commitTogether(std::initializer_list<OutputFile*> outputs, const std::function<void()>& lastStep);

  std::unique_ptr<iplug::OutputFile> mFile;
};

// Puts a command's outputs (null ones skipped) in place together, or leaves every one as it was
// (iplug::CommitTogether). lastStep, the command's report, runs once every output is whole, before
// any is put in place, rewritten or copied into a device: its failure, or a signal while it waits,
// leaves them as they were. A folder that cannot be made to keep its new files through a power cut
// is said in a warning, unless an output took standard error.
void commitTogether(std::initializer_list<OutputFile*> outputs, const std::function<void()>& lastStep = {});

} // namespace kl::host

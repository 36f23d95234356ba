/*
 * Checks a command's files against each other before any work starts. Each named file is
 * identified once, outputs by OutputIdentity and inputs by InputIdentity. The pairs are then
 * compared in order: unusable input descriptors, two outputs that are one file, an output over an
 * input of another kind, and two inputs that read one descriptor. The first conflict found throws
 * UsageError.
 */
#include "host/common/FileRoles.h"

#include "host/common/HostError.h"
#include "platform/iplug/FileIdentity.h"
#include "platform/iplug/MessageText.h"

namespace kl::host
{

namespace
{

// file points into the caller's vector, which must outlive the result.
struct IdentifiedFile
{
  const CommandFile* file;
  iplug::FileIdentity identity;
};

// Files with empty paths are left out, so options that were not given take part in no check.
template <typename Identify>
std::vector<IdentifiedFile> identified(const std::vector<CommandFile>& files, Identify identify)
{
  std::vector<IdentifiedFile> result;
  for (const CommandFile& file : files)
    if (!file.path.empty())
      result.push_back({&file, identify(file.path)});
  return result;
}

// Names both options with their paths, as in: INPUT a.wav and --save-state a.wav.
std::string pair(const IdentifiedFile& a, const IdentifiedFile& b)
{
  return a.file->option + " " + iplug::PathForMessage(a.file->path) + " and " + b.file->option + " " + iplug::PathForMessage(b.file->path);
}

// Two inputs that read one descriptor would share what it gives; a file on it may be read again.
bool readOneDescriptor(const IdentifiedFile& a, const IdentifiedFile& b)
{
  return a.identity.descriptor && a.identity.descriptor == b.identity.descriptor && !a.identity.discards;
}

} // namespace

void requireOneRoleEach(const std::vector<CommandFile>& outputs, const std::vector<CommandFile>& inputs)
{
  const std::vector<IdentifiedFile> written = identified(outputs, iplug::OutputIdentity);
  const std::vector<IdentifiedFile> read = identified(inputs, iplug::InputIdentity);
  // Closed or write-only input descriptors are refused before any pairing, so the message names
  // only that file.
  for (const IdentifiedFile& input : read)
    if (input.identity.descriptor)
      if (const auto unusable = iplug::DescriptorUnusable(*input.identity.descriptor, iplug::Access::Read))
        throw UsageError("cannot read " + iplug::PathForMessage(input.file->path) + ": " + *unusable);
  // Each unordered pair is checked once, because second starts just after first.
  for (auto first = written.begin(); first != written.end(); ++first)
    for (auto second = first + 1; second != written.end(); ++second)
      if (iplug::SameFile(first->identity, second->identity))
        throw UsageError(pair(*first, *second) + " are one file: each output needs a file of its own");
  // Pairs of the same kind are allowed, as an update in place. An output and an input both tagged
  // State, for example, may name one file.
  for (const IdentifiedFile& output : written)
    for (const IdentifiedFile& input : read)
      if (output.file->content != input.file->content && iplug::SameFile(output.identity, input.identity))
        throw UsageError(pair(output, input) + " are one file: an output may replace only an input of its own kind");
  for (auto first = read.begin(); first != read.end(); ++first)
    for (auto second = first + 1; second != read.end(); ++second)
      if (readOneDescriptor(*first, *second))
        throw UsageError(pair(*first, *second) + " both read " + iplug::DescriptorName(*first->identity.descriptor) +
                         ": only one of them can");
}

} // namespace kl::host

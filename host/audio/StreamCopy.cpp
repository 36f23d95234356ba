#include "host/audio/StreamCopy.h"

#include "platform/iplug/FileDescriptor.h"
#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "platform/iplug/TemporaryFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

namespace kl::host
{

namespace
{

constexpr std::size_t kChunk = std::size_t{1} << 18;

// A file system without O_TMPFILE gets a named file, unlinked at once.
int openNamelessFile(const std::filesystem::path& folder)
{
  const int descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (descriptor >= 0)
    return descriptor;
  std::string pattern = (folder / "kestrolumenfold-input-XXXXXX").string();
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0)
    ::unlink(pattern.c_str());
  return named;
}

} // namespace

iplug::FileDescriptor copyToTemporaryFile(int stream, const std::string& name, const CopyProgress& progress)
{
  if (const std::optional<std::string> fault = iplug::TemporaryFolderFault())
    throw UsageError("cannot copy " + name + " aside: " + *fault);
  const std::filesystem::path folder = iplug::TemporaryFolder();
  iplug::FileDescriptor copy(openNamelessFile(folder));
  const auto copyFailure = [&] { return HostError("cannot copy " + name + " aside into " + folder.string() + ": " + std::strerror(errno)); };
  if (copy.get() < 0)
    throw copyFailure();

  const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
  int64_t copied = 0;
  for (;;)
  {
    throwIfInterrupted();
    const ssize_t got = ::read(stream, chunk.get(), kChunk);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw UsageError("cannot read " + name + ": " + std::strerror(errno));
    if (got == 0)
      break;
    for (ssize_t written = 0; written < got;)
    {
      const ssize_t n = ::write(copy.get(), chunk.get() + written, static_cast<std::size_t>(got - written));
      if (n < 0 && errno != EINTR)
        throw copyFailure();
      written += n > 0 ? n : 0;
    }
    copied += got;
    if (progress)
      progress(copied);
  }
  return copy;
}

} // namespace kl::host

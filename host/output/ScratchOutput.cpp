/*
 * Gives a file that another writer makes by path a way into an OutputFile. The output is made
 * first, then a private temporary folder for the scratch file, in the order the members are
 * declared; a folder that cannot be made becomes a UsageError naming the output. take() then
 * copies the scratch file whole into the output's descriptor, ready to be committed.
 */
#include "host/output/ScratchOutput.h"

#include "host/common/HostError.h"
#include "host/common/Interruption.h"
#include "platform/iplug/FileContents.h"
#include "platform/iplug/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace kl::host
{

namespace
{

iplug::PrivateFolder privateFolderFor(const std::filesystem::path& named)
{
  try
  {
    return iplug::PrivateFolder();
  }
  catch (const std::system_error& e)
  {
    throw UsageError(iplug::CannotWrite(named, iplug::TemporaryFolderFailure(e.code().value())));
  }
}

} // namespace

ScratchOutput::ScratchOutput(const std::filesystem::path& named, const std::string& scratchName)
  : mOutput(named)
  , mFolder(privateFolderFor(named))
  , mScratchPath(mFolder.Path() / scratchName)
{
}

OutputFile& ScratchOutput::take(const std::string& nothingWritten)
{
  // The FileDescriptor holds the descriptor for the rest of take(); a failed open leaves it
  // negative, which the next test catches.
  const iplug::FileDescriptor scratch(open(mScratchPath.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info{};
  // A missing file, a failed fstat or an empty file all count as nothing written.
  if (scratch.get() < 0 || fstat(scratch.get(), &info) != 0 || info.st_size == 0)
    throw HostError(iplug::CannotWrite(named(), nothingWritten));
  // The copy stops early once a signal has been received. Either way a false result is reported
  // with errno, through the output's own failure text.
  if (!iplug::CopyAll(scratch.get(), mOutput.descriptor(), [] { return receivedSignal() != 0; }))
    throw HostError(iplug::CannotWrite(named(), mOutput.writeFailure(errno)));
  return mOutput;
}

} // namespace kl::host

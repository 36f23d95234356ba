#include "platform/iplug/OutputFile.h"

#include "platform/iplug/FileIdentity.h"
#include "platform/iplug/MessageText.h"
#include "platform/iplug/TemporaryFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <utility>

namespace iplug
{

namespace
{

std::string SystemError(int error)
{
  return std::strerror(error);
}

// A failed write into a descriptor the program was given: a reader that went away is said so.
std::string CopyFailure(int given, int error)
{
  return error == EPIPE ? DescriptorName(given) + " closed" : SystemError(error);
}

} // namespace

OutputFile::OutputFile(const std::filesystem::path& named, StopRequest stopRequested)
  : mDestination(CheckedDestination(named))
  , mStopRequested(std::move(stopRequested))
{
  if (mDestination.delivery != Delivery::Rename)
  {
    // Waits in an unnamed file of our own until it is whole; nothing is left if we are killed.
    mNewBytes.reset(UnnamedTemporary());
    if (mNewBytes.get() < 0)
      throw OutputFileError(named, TemporaryFolderFailure(errno), true);
    return;
  }
  std::string pattern = HiddenNameBeside(mDestination.target, kTemporarySuffix);
  mNewBytes.reset(NewPrivateFile(pattern));
  if (mNewBytes.get() < 0)
    throw OutputFileError(named, SystemError(errno), true);
  mBeside = pattern;
  struct stat made{};
  if (!TakeOnPermissions(mNewBytes.get(), mDestination.existing) || fstat(mNewBytes.get(), &made) != 0)
  {
    const std::string reason = SystemError(errno);
    Withdraw();
    throw OutputFileError(named, kNoPermissions + reason, true);
  }
  mBesideNode = {made.st_dev, made.st_ino};
}

OutputFile::~OutputFile()
{
  Withdraw();
}

void OutputFile::Fail(const std::string& reason) const
{
  throw OutputFileError(mDestination.named, reason, false);
}

void OutputFile::Write(const void* data, std::size_t size)
{
  if (!WriteAll(mNewBytes.get(), static_cast<const char*>(data), size, mStopRequested))
    Fail(WriteFailure(errno));
}

std::string OutputFile::WriteFailure(int error) const
{
  return mDestination.delivery == Delivery::Rename ? SystemError(error) : TemporaryFolderFailure(error);
}

std::vector<std::string> OutputFile::Commit()
{
  return CommitTogether({this});
}

void OutputFile::FailWithdrawn(const std::string& reason)
{
  const std::string notPutBack = Withdraw();
  Fail(notPutBack.empty() ? reason : reason + "; " + notPutBack);
}

void OutputFile::Deliver()
{
  switch (mDestination.delivery)
  {
    case Delivery::Rename:
      // Synced first, or a crash soon after the rename could leave the name on a file not yet
      // whole; closed now, as a network file system may only then say that a write failed.
      if (fsync(mNewBytes.get()) != 0 || close(mNewBytes.release()) != 0)
        FailWithdrawn(SystemError(errno));
      break;
    case Delivery::Rewrite:
      Rewrite();
      break;
    case Delivery::CopyInto:
      CopyInto();
      break;
  }
  if (mStage == Stage::Writing)
    mStage = Stage::Delivered;
}

void OutputFile::Rewrite()
{
  const std::filesystem::path& target = mDestination.target;
  mOld.destination.reset(open(target.c_str(), O_RDWR | O_CLOEXEC));
  if (mOld.destination.get() < 0)
    FailWithdrawn(SystemError(errno));
  // The old bytes wait in a named file beside it, as an editor keeps a backup, until the new ones
  // are put in place: not even a SIGKILL or a power cut mid-rewrite loses them.
  std::string backup = HiddenNameBeside(target, kBackupSuffix);
  mOld.bytes.reset(BackUp(mOld.destination.get(), backup, mStopRequested));
  if (mOld.bytes.get() < 0)
    FailWithdrawn(kNoBackup + SystemError(errno));
  mOld.backup = backup;
  mOld.size = lseek(mOld.bytes.get(), 0, SEEK_END);
  mStage = Stage::Rewritten;
  const off_t newSize = lseek(mNewBytes.get(), 0, SEEK_END);
  if (!OverwriteWith(mOld.destination.get(), mNewBytes.get(), newSize, mStopRequested) || fsync(mOld.destination.get()) != 0)
    FailWithdrawn(SystemError(errno));
}

void OutputFile::CopyInto()
{
  if (const std::optional<int>& given = mDestination.descriptor)
  {
    if (!CopyAll(mNewBytes.get(), *given, mStopRequested))
      FailWithdrawn(CopyFailure(*given, errno));
    return;
  }
  FileDescriptor device(open(mDestination.target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (device.get() < 0 || !CopyAll(mNewBytes.get(), device.get(), mStopRequested) || close(device.release()) != 0)
    FailWithdrawn(SystemError(errno));
}

std::string OutputFile::Withdraw()
{
  std::string notPutBack;
  switch (std::exchange(mStage, Stage::Done))
  {
    case Stage::Rewritten: notPutBack = PutBackOldBytes(); break;
    case Stage::Renamed: notPutBack = TakeBackRename(); break;
    case Stage::Writing:
    case Stage::Delivered:
    case Stage::Done: break;
  }
  RemoveOwnFiles();
  return notPutBack;
}

void OutputFile::RemoveOwnFiles()
{
  if (!mWayBack.aside.empty())
    unlink(mWayBack.aside.c_str());
  mWayBack.aside.clear();
  mOld = OldBytes();
  mNewBytes.reset();
  if (!mBeside.empty())
    unlink(mBeside.c_str());
  mBeside.clear();
}

std::string OutputFile::PutBackOldBytes()
{
  // Put back whatever it takes: the old bytes fit where they were.
  if (!PutBack(mOld.destination.get(), mOld.bytes.get(), mOld.size))
    return "its old contents could not be put back (" + SystemError(errno) + "): they are kept in " + PathForMessage(mOld.backup);
  unlink(mOld.backup.c_str());
  return {};
}

std::string OutputFile::TakeBackRename()
{
  const std::filesystem::path& target = mDestination.target;
  switch (mWayBack.replaced)
  {
    case Replaced::KeptAside:
      if (rename(mWayBack.aside.c_str(), target.c_str()) != 0)
      {
        const std::string reason = SystemError(errno);
        const std::string kept = PathForMessage(std::exchange(mWayBack.aside, {}));
        return "it is new: its old contents could not be put back (" + reason + "): they are kept in " + kept;
      }
      // Where two outputs replaced one file, the second name may be a name of what is there now:
      // the rename then leaves it, and Withdraw removes it.
      return {};
    case Replaced::Nothing:
      // Another output that landed on the same file may have taken it already.
      if (unlink(target.c_str()) != 0 && errno != ENOENT)
        return "it is new: it could not be removed (" + SystemError(errno) + ")";
      return {};
    case Replaced::NotKept:
    case Replaced::Unknown: break;
  }
  return "it is new: its old contents could not be kept aside (" + mWayBack.whyNotKept + ")";
}

void OutputFile::KeepWayBack()
{
  if (mDestination.delivery != Delivery::Rename)
    return;
  // What is there now, however long the work took since the destination was checked.
  std::string aside = HiddenNameBeside(mDestination.target, kAsideSuffix);
  if (LinkBeside(mDestination.target, aside))
  {
    mWayBack.replaced = Replaced::KeptAside;
    mWayBack.aside = aside;
  }
  else if (errno == ENOENT)
    mWayBack.replaced = Replaced::Nothing;
  else
  {
    mWayBack.replaced = Replaced::NotKept;
    mWayBack.whyNotKept = SystemError(errno);
  }
}

bool OutputFile::HasWayBack() const
{
  return mDestination.delivery != Delivery::Rename || mWayBack.replaced != Replaced::NotKept;
}

void OutputFile::PutInPlace()
{
  if (mDestination.delivery != Delivery::Rename)
    return;
  if (rename(mBeside.c_str(), mDestination.target.c_str()) != 0)
    Fail(SystemError(errno));
  mBeside.clear();
  mStage = Stage::Renamed;
}

bool OutputFile::IsItsOwnFile(const struct stat& file) const
{
  return mDestination.delivery == Delivery::Rename && std::pair(file.st_dev, file.st_ino) == mBesideNode;
}

bool OutputFile::HoldsItsOwnFile() const
{
  if (mDestination.delivery != Delivery::Rename)
    return true;
  const std::optional<struct stat> there = StatusOf(mDestination.target);
  return there && IsItsOwnFile(*there);
}

void OutputFile::Release()
{
  mStage = Stage::Done;
  if (!mOld.backup.empty())
    unlink(mOld.backup.c_str());
  RemoveOwnFiles();
}

std::vector<std::string> CommitTogether(std::vector<OutputFile*> outputs, const std::function<void()>& lastStep)
{
  std::erase(outputs, nullptr);
  // The failure of one output, once every output is withdrawn, the last put in place first, with
  // what they could not put back.
  const auto failAll = [&](const OutputFile& failed, const std::string& reason) {
    std::string said = reason;
    for (auto output = outputs.rbegin(); output != outputs.rend(); ++output)
      if (const std::string notPutBack = (*output)->Withdraw(); !notPutBack.empty())
        said += "; " + PathForMessage((*output)->Named()) + ": " + notPutBack;
    failed.Fail(said);
  };
  const auto deliverEach = [&](Delivery delivery) {
    for (OutputFile* output : outputs)
      if (output->mDestination.delivery == delivery)
      {
        try
        {
          output->Deliver();
        }
        catch (const OutputFileError& e)
        {
          failAll(*output, e.Reason());
        }
      }
  };
  deliverEach(Delivery::Rename);
  // The last step comes once the files beside their destinations are synced, before anything is
  // rewritten or copied: what it throws then only removes those files.
  if (lastStep)
  {
    try
    {
      lastStep();
    }
    catch (...)
    {
      for (OutputFile* output : outputs)
        output->Withdraw();
      throw;
    }
  }
  deliverEach(Delivery::Rewrite);
  deliverEach(Delivery::CopyInto);

  // The commit point: every output whole and synced, nothing renamed or released yet. A signal
  // that came before it stops them all; one that comes after it waits until they are in place.
  const SignalsHeld held;
  for (const OutputFile* output : outputs)
    if (output->StopRequested())
      failAll(*output, std::strerror(EINTR));
  for (OutputFile* output : outputs)
    output->KeepWayBack();
  // Renames that cannot be taken back go last: the first of them to fail leaves every rename
  // before it taken back.
  std::stable_partition(outputs.begin(), outputs.end(), [](const OutputFile* output) { return output->HasWayBack(); });
  for (OutputFile* output : outputs)
  {
    try
    {
      output->PutInPlace();
    }
    catch (const OutputFileError& e)
    {
      failAll(*output, e.Reason());
    }
  }
  // Two names the checks took for two files may be one here (a file system that ignores case).
  const auto notItsOwnFile = [&](const OutputFile& output) {
    const std::optional<struct stat> there = StatusOf(output.mDestination.target);
    for (const OutputFile* other : outputs)
      if (other != &output && there && other->IsItsOwnFile(*there))
        return "it is one file with " + PathForMessage(other->Named()) + " on this file system: each output needs a file of its own";
    return std::string("another file took its place as it was put there");
  };
  for (const OutputFile* output : outputs)
    if (!output->HoldsItsOwnFile())
      failAll(*output, notItsOwnFile(*output));

  std::set<std::filesystem::path> renamedInto;
  for (OutputFile* output : outputs)
  {
    if (output->mDestination.delivery == Delivery::Rename)
      renamedInto.insert(FolderOf(output->mDestination.target));
    output->Release();
  }
  // The renames and the removals survive a power cut only once their folder is synced.
  std::vector<std::string> notDurable;
  for (const std::filesystem::path& folder : renamedInto)
    if (!SyncedFolder(folder))
      notDurable.push_back("cannot sync the folder " + PathForMessage(folder) + ": " + SystemError(errno) +
                           "; its new files may not survive a power cut");
  return notDurable;
}

void WriteOutputFile(const std::filesystem::path& named, const void* data, std::size_t size, OutputFile::StopRequest stopRequested)
{
  OutputFile file(named, std::move(stopRequested));
  file.Write(data, size);
  file.Commit();
}

} // namespace iplug

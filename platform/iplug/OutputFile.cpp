#include "platform/iplug/OutputFile.h"

#include "platform/iplug/MessageText.h"
#include "platform/iplug/TemporaryFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace iplug
{

namespace
{

// Deliveries that can be taken back go first: a copy into a device cannot, so nothing may fail
// after it but the renames.
int DeliveryOrder(Delivery delivery)
{
  switch (delivery)
  {
    case Delivery::Rename: return 0;
    case Delivery::Rewrite: return 1;
    case Delivery::CopyInto: return 2;
  }
  return 0;
}

} // namespace

OutputFile::OutputFile(const std::filesystem::path& named, StopRequest stopRequested)
  : mDestination(CheckedDestination(named))
  , mStopRequested(std::move(stopRequested))
{
  if (mDestination.delivery != Delivery::Rename)
  {
    // Waits in an unnamed file of our own until it is whole; nothing is left if we are killed.
    mDescriptor = UnnamedTemporary();
    if (mDescriptor < 0)
      throw OutputFileError(named, TemporaryFolderFailure(errno), true);
    return;
  }
  std::string pattern = HiddenNameBeside(mDestination.target, kTemporarySuffix);
  mDescriptor = NewPrivateFile(pattern);
  if (mDescriptor < 0)
    throw OutputFileError(named, std::strerror(errno), true);
  mTemporary = pattern;
  if (!TakeOnPermissions(mDescriptor, mDestination.existing))
  {
    const std::string reason = std::strerror(errno);
    Discard();
    throw OutputFileError(named, kNoPermissions + reason, true);
  }
}

OutputFile::~OutputFile()
{
  Withdraw();
}

void OutputFile::Discard()
{
  if (mDescriptor >= 0)
    close(mDescriptor);
  mDescriptor = -1;
  if (!mTemporary.empty())
  {
    unlink(mTemporary.c_str());
    mTemporary.clear();
  }
}

void OutputFile::Fail(const std::string& reason) const
{
  throw OutputFileError(mDestination.named, reason, false);
}

void OutputFile::Write(const void* data, std::size_t size)
{
  if (!WriteAll(mDescriptor, static_cast<const char*>(data), size, mStopRequested))
    Fail(WriteFailure(std::strerror(errno)));
}

std::string OutputFile::WriteFailure(const std::string& reason) const
{
  return mDestination.delivery == Delivery::Rename ? reason : TemporaryFolderFailure(reason);
}

void OutputFile::Commit()
{
  CommitTogether({this});
}

void OutputFile::FailWithdrawn(const std::string& reason)
{
  const std::string notPutBack = Withdraw();
  Fail(notPutBack.empty() ? reason : reason + "; " + notPutBack);
}

void OutputFile::Deliver()
{
  const std::filesystem::path& target = mDestination.target;
  switch (mDestination.delivery)
  {
    case Delivery::Rename:
    {
      // Synced first, or a crash soon after the rename could leave the name on a file not yet
      // whole; closed now, as a network file system may only then say that a write failed.
      if (fsync(mDescriptor) != 0)
        FailWithdrawn(std::strerror(errno));
      if (close(std::exchange(mDescriptor, -1)) != 0)
        FailWithdrawn(std::strerror(errno));
      return;
    }
    case Delivery::Rewrite:
    {
      mRewritten.reset(open(target.c_str(), O_RDWR | O_CLOEXEC));
      if (mRewritten.get() < 0)
        FailWithdrawn(std::strerror(errno));
      // The old bytes wait in a named file beside it, as an editor keeps a backup, until the new
      // ones are put in place: not even a SIGKILL or a power cut mid-rewrite loses them.
      std::string backup = HiddenNameBeside(target, kBackupSuffix);
      mOldBytes.reset(BackUp(mRewritten.get(), backup, mStopRequested));
      if (mOldBytes.get() < 0)
        FailWithdrawn(kNoBackup + std::string(std::strerror(errno)));
      mBackup = backup;
      mOldSize = lseek(mOldBytes.get(), 0, SEEK_END);
      const off_t newSize = lseek(mDescriptor, 0, SEEK_END);
      if (!OverwriteWith(mRewritten.get(), mDescriptor, newSize, mStopRequested) || fsync(mRewritten.get()) != 0)
        FailWithdrawn(std::strerror(errno));
      return;
    }
    case Delivery::CopyInto:
    {
      const bool toStandardOutput = mDestination.standardOutput;
      const int destination = toStandardOutput ? STDOUT_FILENO : open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      bool copied = destination >= 0 && CopyAll(mDescriptor, destination, mStopRequested);
      int error = errno;
      if (!toStandardOutput && destination >= 0 && close(destination) != 0 && copied)
      {
        copied = false;
        error = errno;
      }
      if (!copied)
        FailWithdrawn(toStandardOutput && error == EPIPE ? "standard output closed" : std::strerror(error));
      return;
    }
  }
}

std::string OutputFile::Withdraw()
{
  std::string notPutBack;
  const std::filesystem::path& target = mDestination.target;
  if (mInPlace)
  {
    mInPlace = false;
    if (!mAside.empty())
    {
      if (rename(mAside.c_str(), target.c_str()) != 0)
        notPutBack = "it is new: its old contents could not be put back (" + std::string(std::strerror(errno)) + "): they are kept in " + PathForMessage(mAside);
      mAside.clear();
    }
    else if (!mReplacesNothing)
      notPutBack = "it is new: its old contents could not be kept aside (" + mNoWayBack + ")";
    else if (unlink(target.c_str()) != 0)
      notPutBack = "it is new: it could not be removed (" + std::string(std::strerror(errno)) + ")";
  }
  if (!mAside.empty())
  {
    unlink(mAside.c_str());
    mAside.clear();
  }
  if (mOldBytes.get() >= 0)
  {
    // Put back whatever it takes: the old bytes fit where they were.
    if (PutBack(mRewritten.get(), mOldBytes.get(), mOldSize))
      unlink(mBackup.c_str());
    else
      notPutBack = "its old contents could not be put back (" + std::string(std::strerror(errno)) + "): they are kept in " + PathForMessage(mBackup);
    mBackup.clear();
    mOldBytes.reset();
  }
  mRewritten.reset();
  Discard();
  return notPutBack;
}

void OutputFile::KeepWayBack()
{
  if (mDestination.delivery != Delivery::Rename)
    return;
  // What is there now, however long the work took since the destination was checked.
  std::string aside = HiddenNameBeside(mDestination.target, kAsideSuffix);
  if (LinkBeside(mDestination.target, aside))
    mAside = aside;
  else if (errno == ENOENT)
    mReplacesNothing = true;
  else
    mNoWayBack = std::strerror(errno);
}

bool OutputFile::HasWayBack() const
{
  return mDestination.delivery != Delivery::Rename || mReplacesNothing || !mAside.empty();
}

void OutputFile::PutInPlace()
{
  if (mDestination.delivery != Delivery::Rename)
    return;
  if (rename(mTemporary.c_str(), mDestination.target.c_str()) != 0)
    Fail(std::strerror(errno));
  mTemporary.clear();
  mInPlace = true;
}

void OutputFile::Release()
{
  if (!mAside.empty())
    unlink(mAside.c_str());
  mAside.clear();
  if (!mBackup.empty())
    unlink(mBackup.c_str());
  mBackup.clear();
  mOldBytes.reset();
  mRewritten.reset();
  mInPlace = false;
  Discard();
}

void CommitTogether(std::vector<OutputFile*> outputs, const std::function<void()>& lastStep)
{
  std::erase(outputs, nullptr);
  std::stable_sort(outputs.begin(), outputs.end(), [](const OutputFile* a, const OutputFile* b) {
    return DeliveryOrder(a->mDestination.delivery) < DeliveryOrder(b->mDestination.delivery);
  });
  // The failure of one output, once every output is withdrawn (one withdrawn already is left as
  // it is), with what they could not put back.
  const auto failAll = [&](std::size_t failed, const std::string& reason) {
    std::string said = reason;
    for (OutputFile* output : outputs)
      if (const std::string notPutBack = output->Withdraw(); !notPutBack.empty())
        said += "; " + PathForMessage(output->mDestination.named) + ": " + notPutBack;
    outputs[failed]->Fail(said);
  };
  // The last step comes once the files beside their destinations are synced, before anything
  // is rewritten or copied: what it throws then only removes those files.
  bool lastStepTaken = !lastStep;
  const auto takeLastStep = [&] {
    if (std::exchange(lastStepTaken, true))
      return;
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
  };
  for (std::size_t delivered = 0; delivered < outputs.size(); ++delivered)
  {
    if (outputs[delivered]->mDestination.delivery != Delivery::Rename)
      takeLastStep();
    try
    {
      outputs[delivered]->Deliver();
    }
    catch (const OutputFileError& e)
    {
      failAll(delivered, e.Reason());
    }
  }
  takeLastStep();
  // The commit point: every output whole and synced, nothing renamed or released yet. A signal
  // that came before it stops them all; one that comes after it waits until they are in place.
  const SignalsHeld held;
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i]->StopRequested())
      failAll(i, std::strerror(EINTR));
  for (OutputFile* output : outputs)
    output->KeepWayBack();
  // Renames that cannot be taken back go last: the first of them to fail leaves every rename
  // before it taken back.
  std::stable_partition(outputs.begin(), outputs.end(), [](const OutputFile* output) { return output->HasWayBack(); });
  for (std::size_t placed = 0; placed < outputs.size(); ++placed)
  {
    try
    {
      outputs[placed]->PutInPlace();
    }
    catch (const OutputFileError& e)
    {
      failAll(placed, e.Reason());
    }
  }
  for (OutputFile* output : outputs)
    output->Release();
}

void WriteOutputFile(const std::filesystem::path& named, const void* data, std::size_t size, OutputFile::StopRequest stopRequested)
{
  OutputFile file(named, std::move(stopRequested));
  file.Write(data, size);
  file.Commit();
}

} // namespace iplug

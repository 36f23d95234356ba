#pragma once

#include <cstddef>
#include <filesystem>
#include <sys/types.h>

namespace kl::host
{

// A file a command writes, put in place only once it is whole, through the path the user named:
// - "-" is standard output;
// - a symbolic link is followed, and its final target is what gets written;
// - a regular file (or a new one) is written under a hidden name beside it and renamed over it,
//   keeping an existing file's permissions, so a failure never leaves it damaged or half written;
// - anything else that takes writes (a device, a FIFO) and a file with more than one hard link
//   gets the finished bytes written into it, as the user's own path and inode.
// Until commit() the bytes wait in a file of our own; one destroyed without commit() removes it.
class OutputFile
{
public:
  // Throws UsageError when nothing can be written there.
  explicit OutputFile(const std::filesystem::path& named);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Seekable, whatever the destination is.
  int descriptor() const { return mDescriptor; }
  // Appends the bytes. Throws HostError when they could not all be written.
  void write(const void* data, std::size_t size);
  // Throws HostError when the bytes could not be put in place.
  void commit();

private:
  enum class Delivery
  {
    Rename,   // a regular file, replaced whole
    CopyInto, // written into the destination itself
  };

  void discard();

  std::filesystem::path mNamed;
  std::filesystem::path mTarget;
  std::filesystem::path mTemporary; // Rename only
  Delivery mDelivery = Delivery::Rename;
  int mDescriptor = -1;
};

// The checks OutputFile makes, without creating anything: throws UsageError.
void requireWritablePath(const std::filesystem::path& named);

// Writes the bytes as one OutputFile.
void writeOutputFile(const std::filesystem::path& named, const void* data, std::size_t size);

} // namespace kl::host

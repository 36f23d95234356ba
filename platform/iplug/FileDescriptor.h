#pragma once

#include <unistd.h>

#include <utility>

namespace iplug
{

// Owns an open file descriptor and closes it; -1 owns nothing. Moved, never copied, so that no
// descriptor is closed twice.
class FileDescriptor
{
public:
  explicit FileDescriptor(int descriptor = -1)
    : mDescriptor(descriptor)
  {
  }
  ~FileDescriptor() { reset(); }
  FileDescriptor(FileDescriptor&& other) noexcept
    : mDescriptor(other.release())
  {
  }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept
  {
    reset(other.release());
    return *this;
  }

  int get() const { return mDescriptor; }
  int release() { return std::exchange(mDescriptor, -1); }
  void reset(int descriptor = -1)
  {
    if (mDescriptor >= 0)
      ::close(mDescriptor);
    mDescriptor = descriptor;
  }

private:
  int mDescriptor;
};

} // namespace iplug

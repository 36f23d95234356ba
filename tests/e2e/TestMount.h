#pragma once

// A small tmpfs mounted for a test and taken away after it; only root may mount one.

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

namespace kl::test
{

class TmpfsMount
{
public:
  // flags: MS_RDONLY for a read-only file system; options: e.g. "size=64k".
  TmpfsMount(const std::filesystem::path& at, unsigned long flags, const char* options)
    : mAt(at)
  {
    std::filesystem::create_directory(at);
    mMounted = geteuid() == 0 && mount("tmpfs", at.c_str(), "tmpfs", flags, options) == 0;
  }
  ~TmpfsMount()
  {
    if (mMounted)
      umount2(mAt.c_str(), MNT_DETACH);
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool mounted() const { return mMounted; }

private:
  std::filesystem::path mAt;
  bool mMounted = false;
};

} // namespace kl::test
